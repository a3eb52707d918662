// Inside the preset file reader: the state of one read, shared by the
// character layer (xml_read.cpp), the preset elements (xml_read_elements.cpp)
// and the library index lists (library.cpp). Nothing outside the reader uses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "files/xml_read.h"
#include "model/field_ranges.h"
#include "model/preset.h"

namespace norvia::xml_reader {

constexpr std::size_t kTagMax = 63;     // characters of a tag text
constexpr std::size_t kValueMax = 63;   // characters of a text value
constexpr std::size_t kEntityMax = 9;   // characters of a character reference
// The deepest known path is root > CHANNEL > XO > FREQ > one skipped element,
// five levels; the rest is headroom. Deeper nesting of unknown elements only
// raises the skip depth and never takes a level.
constexpr std::size_t kLevels = 8;

// State numbers of the open elements, one per nesting level.
enum : std::uint8_t {
  kNone = 0,
  kPreset = 1,
  kSync = 8,
  kAuthor = 17,
  kLock = 18,
  kName = 19,
  kChannel = 20,
  kAppList = 21,
  kLibList = 22,
  kSpeakerList = 23,
  kSpeakerApps = 24,
  kPotmode = 25,
  kDelay = 33,
  kSysdelay = 34,
  kGain = 35,
  kMute = 36,
  kPhase = 37,
  kRoute = 38,
  kXo = 39,
  kPeq = 40,
  kShelf = 41,
  kLimiter = 42,
  kGroupGain = 43,
  kGroupMute = 44,
  kDynpeq = 45,
  kFreq = 49,
  kQ = 50,
  kType = 51,
  kLimAttack = 52,
  kLimRelease = 53,
  kLimThreshold = 54,
  kDynAttack = 55,
  kDynRelease = 56,
  kDynThreshold = 57,
  kDynRatio = 64,
  kApp = 70,         // APP in APPLIST: an application
  kGroupApp = 71,    // APP in SPEAKERAPPS: a speaker group
  kPre = 72,         // PRE in LIBLIST: a preset of an application
  kSpeaker = 73,     // SPEAKER in SPEAKERLIST: a preset of a speaker group
  kSetup = 74,       // SETUP in BASISLIST
  kEntryName = 75,   // NAME in PRE, SPEAKER or SETUP
  kEntryFile = 76,   // CMD_NAME in PRE, SPEAKER or SETUP
  kBasisList = 96,
  kSkip = 255,       // an unrecognised element is being skipped
};

enum class lexical { text, tag, comment };

// Everything one call of the reader keeps; a fresh one for every call.
struct reader {
  preset_record* record = nullptr;
  library_record* library = nullptr;  // the caller's index record; none: a SYNC element is refused
  int* found_model = nullptr;         // where a PRESET start tag or a SYNC element reports its model
  bool overlay = false;  // mode 1
  int result = kReadOk;

  int model = 0;    // device type of the open root (PRESET's DEVICE, or the library's model)
  int version = 0;  // PRESET's VERSION
  bool converting = false;  // a VERSION 1 PEQ band that really is a shelf

  int channel = 0, band = 0, shelf = 0, section = 0, freq_id = 0, q_id = 0;
  std::uint32_t entry = 0;         // APP entry being named
  unsigned entry_fields = 0;       // bit 0 NAME, bit 1 CMD_NAME of the current list entry
  unsigned done = 0;               // bit 0: a complete PRESET was read; bit 1: a SYNC element opened
  unsigned seen_channels = 0, seen_bands = 0, seen_shelves = 0, seen_sections = 0;
  unsigned seen_freq = 0, seen_q = 0;

  std::uint8_t stack[kLevels] = {};
  std::size_t level = 0;  // open elements; stack[level - 1] is the innermost

  char skip_name[kTagMax + 1] = {};
  std::size_t skip_depth = 0;

  lexical lex = lexical::text;
  char tag[kTagMax + 1] = {};
  std::size_t tag_len = 0;
  // The element name of the tag being handled: its characters after a
  // leading "/" up to the first blank, "/" or NUL. Set before the tag is
  // handled, so that each candidate name costs one length test.
  std::size_t name_off = 0;
  std::size_t name_len = 0;
  char value[kValueMax + 1] = {};
  std::size_t value_len = 0;
  char entity[kEntityMax + 1] = {};
  std::size_t entity_len = 0;
  int dashes = 0;        // "-" in a row inside a comment
  bool prev_cr = false;  // the previous character was a CR
};

// The attributes of a start tag that some element takes. The values are
// read as texts up to their NUL; an absent one is empty. (Only their first
// bytes are cleared: one is made for every tag that has attributes.)
struct tag_attributes {
  bool empty = false;  // a lone "/" at the end
  bool has_id = false;
  char id[kAttributeMax + 1];
  char device[kAttributeMax + 1];
  char version[kAttributeMax + 1];
  char mode[kAttributeMax + 1];
  tag_attributes() { id[0] = device[0] = version[0] = mode[0] = '\0'; }
};

// The first n (at most 16) characters of a and b are the same; 16 bytes can
// be read from each.
inline bool same_start16(const char* a, const char* b, std::size_t n) {
  std::uint64_t a0, b0;
  std::memcpy(&a0, a, 8);
  std::memcpy(&b0, b, 8);
  const std::uint64_t m0 = n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
  if (((a0 ^ b0) & m0) != 0) return false;
  if (n <= 8) return true;  // (the second half is only read when it counts)
  std::uint64_t a1, b1;
  std::memcpy(&a1, a + 8, 8);
  std::memcpy(&b1, b + 8, 8);
  const std::uint64_t m1 = n >= 16 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * (n - 8))) - 1;
  return ((a1 ^ b1) & m1) == 0;
}

// cmp_tag for a name known when compiling, on the tag text of `r`: 0 no
// match, the name's length for a start tag, -1 for an end tag. The name must
// be followed by the end of the text, a blank or "/"; a name without blank,
// "/" or NUL therefore matches exactly when it equals the tag's element name.
template <std::size_t N>
inline int tag_match(const reader& r, const char (&name)[N]) {
  constexpr std::size_t n = N - 1;
  static_assert(n <= 16);
  if (r.name_len != n) return 0;
  char padded[16] = {};  // folded to constants where the name is a literal
  for (std::size_t k = 0; k < n; ++k) padded[k] = name[k];
  if (!same_start16(r.tag + r.name_off, padded, n)) return 0;
  return r.name_off ? -1 : static_cast<int>(n);
}

// An attribute value (a buffer of kAttributeMax + 1) is exactly `text`.
template <std::size_t N>
inline bool is_text(const char* value, const char (&text)[N]) {
  static_assert(N <= kAttributeMax + 1);
  for (std::size_t k = 0; k < N; ++k) {  // with the NUL; nothing read past the value's own
    if (value[k] != text[k]) return false;
  }
  return true;
}

// The same as tag_match for a name chosen at run time, of at most 16
// characters with 16 bytes readable from its start (the tag buffer always
// has them).
inline int name_match(const reader& r, const char* name, std::size_t n) {
  if (r.name_len != n || !same_start16(r.tag + r.name_off, name, n)) return 0;
  return r.name_off ? -1 : static_cast<int>(n);
}

inline bool attribute_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// read_attribute on a tag text of `len` characters (its length up to the
// first NUL).
inline std::size_t read_attribute_in(const char* tag, std::size_t len, std::size_t pos, xml_attribute* attribute,
                                     int* result) {
  attribute->name[0] = '\0';
  attribute->value[0] = '\0';
  if (pos > len) return 0;
  while (pos < len && attribute_blank(tag[pos])) ++pos;
  if (pos >= len) return 0;
  if (tag[pos] == '/' && pos + 1 == len) {  // "<X .../>": an empty element
    attribute->name[0] = '/';
    attribute->name[1] = '\0';
    return pos + 1;
  }
  std::size_t n = 0;
  while (pos < len && !attribute_blank(tag[pos]) && tag[pos] != '=') {
    if (n >= kAttributeMax) {
      *result = kReadAttrNameTooLong;
      return 0;
    }
    attribute->name[n++] = tag[pos++];
  }
  attribute->name[n] = '\0';
  while (pos < len && tag[pos] != '=') ++pos;
  if (pos >= len) {
    *result = kReadAttrWithoutEquals;
    return 0;
  }
  ++pos;
  while (pos < len && tag[pos] != '"') ++pos;
  if (pos >= len) {
    *result = kReadAttrValueWithoutQuote;
    return 0;
  }
  ++pos;
  n = 0;
  while (pos < len && tag[pos] != '"') {
    if (n >= kAttributeMax) {
      *result = kReadAttrValueTooLong;
      return 0;
    }
    attribute->value[n++] = tag[pos++];
  }
  attribute->value[n] = '\0';
  if (pos < len) ++pos;  // the closing quote
  return pos;
}

// A value is stored only when it lies in its field's range; otherwise the
// field keeps what it held.
template <typename T>
void store(T& target, int v, field f) {
  if (range_of(f).contains(v)) target = static_cast<T>(v);
}

// ---- xml_read_elements.cpp ---------------------------------------------------

// A tag text just ended (">"): opens, closes or skips an element.
void handle_tag(reader& r);
// The same with name_off and name_len already set.
void handle_named_tag(reader& r);
// A state whose element holds a text value (not other elements); looked up
// for every text run.
struct value_states {
  bool is[256] = {};
  constexpr value_states() {
    for (std::uint8_t s : {kAuthor, kLock, kName, kPotmode, kDelay, kSysdelay, kGain, kMute, kPhase, kRoute,
                           kGroupGain, kGroupMute, kFreq, kQ, kType, kLimAttack, kLimRelease, kLimThreshold,
                           kDynAttack, kDynRelease, kDynThreshold, kDynRatio, kApp, kGroupApp, kEntryName,
                           kEntryFile}) {
      is[s] = true;
    }
  }
};
inline constexpr value_states kValueStates;
inline bool is_value_element(std::uint8_t state) { return kValueStates.is[state]; }
// A text value just ended ("<"): stores it in the field the open element names.
void handle_value(reader& r);

// The element name of a state and its length; nullptr for none. 16 bytes
// can be read from the name.
struct element_text {
  const char* name;
  std::size_t len;
};
// Every name with NULs after it, so that 16 bytes can be read from its start.
#define NORVIA_NAME_PAD "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
constexpr element_text element_name_of(std::uint8_t state) {
  switch (state) {
    case kPreset: return {"PRESET" NORVIA_NAME_PAD, 6};
    case kSync: return {"SYNC" NORVIA_NAME_PAD, 4};
    case kAuthor: return {"AUTHOR" NORVIA_NAME_PAD, 6};
    case kLock: return {"LOCK" NORVIA_NAME_PAD, 4};
    case kName: return {"NAME" NORVIA_NAME_PAD, 4};
    case kChannel: return {"CHANNEL" NORVIA_NAME_PAD, 7};
    case kAppList: return {"APPLIST" NORVIA_NAME_PAD, 7};
    case kLibList: return {"LIBLIST" NORVIA_NAME_PAD, 7};
    case kSpeakerList: return {"SPEAKERLIST" NORVIA_NAME_PAD, 11};
    case kSpeakerApps: return {"SPEAKERAPPS" NORVIA_NAME_PAD, 11};
    case kPotmode: return {"POTMODE" NORVIA_NAME_PAD, 7};
    case kDelay: return {"DELAY" NORVIA_NAME_PAD, 5};
    case kSysdelay: return {"SYSDELAY" NORVIA_NAME_PAD, 8};
    case kGain: return {"GAIN" NORVIA_NAME_PAD, 4};
    case kMute: return {"MUTE" NORVIA_NAME_PAD, 4};
    case kPhase: return {"PHASE" NORVIA_NAME_PAD, 5};
    case kRoute: return {"ROUTE" NORVIA_NAME_PAD, 5};
    case kXo: return {"XO" NORVIA_NAME_PAD, 2};
    case kPeq: return {"PEQ" NORVIA_NAME_PAD, 3};
    case kShelf: return {"SHELF" NORVIA_NAME_PAD, 5};
    case kLimiter: return {"LIMITER" NORVIA_NAME_PAD, 7};
    case kGroupGain:
    case kGroupMute: return {"GROUP" NORVIA_NAME_PAD, 5};
    case kDynpeq: return {"DYNPEQ" NORVIA_NAME_PAD, 6};
    case kFreq: return {"FREQ" NORVIA_NAME_PAD, 4};
    case kQ: return {"Q" NORVIA_NAME_PAD, 1};
    case kType: return {"TYPE" NORVIA_NAME_PAD, 4};
    case kLimAttack:
    case kDynAttack: return {"AT" NORVIA_NAME_PAD, 2};
    case kLimRelease:
    case kDynRelease: return {"RT" NORVIA_NAME_PAD, 2};
    case kLimThreshold:
    case kDynThreshold: return {"THRESHOLD" NORVIA_NAME_PAD, 9};
    case kDynRatio: return {"RATIO" NORVIA_NAME_PAD, 5};
    case kApp:
    case kGroupApp: return {"APP" NORVIA_NAME_PAD, 3};
    case kPre: return {"PRE" NORVIA_NAME_PAD, 3};
    case kSpeaker: return {"SPEAKER" NORVIA_NAME_PAD, 7};
    case kSetup: return {"SETUP" NORVIA_NAME_PAD, 5};
    case kEntryName: return {"NAME" NORVIA_NAME_PAD, 4};
    case kEntryFile: return {"CMD_NAME" NORVIA_NAME_PAD, 8};
    case kBasisList: return {"BASISLIST" NORVIA_NAME_PAD, 9};
    default: return {nullptr, 0};
  }
}
#undef NORVIA_NAME_PAD

// The same as a table, looked up for every end tag.
struct element_names {
  element_text of[256] = {};
  constexpr element_names() {
    for (int s = 0; s < 256; ++s) of[s] = element_name_of(static_cast<std::uint8_t>(s));
  }
};
inline constexpr element_names kElementNames;
inline element_text element_name(std::uint8_t state) { return kElementNames.of[state]; }
// The tag of `r` is the end tag of the element `state` names.
inline bool ends_element(const reader& r, std::uint8_t state);
// Copies at most size - 1 characters and fills the rest of the field with NULs.
void copy_cut(char* target, std::size_t size, const char* text);
inline void open_level(reader& r, std::uint8_t state) {
  if (r.level >= kLevels) {  // cannot happen with the known elements; never write past the stack
    r.result = kReadNoRule;
    return;
  }
  r.stack[r.level++] = state;
}
inline void close_level(reader& r) {
  if (r.level > 0) r.stack[--r.level] = kNone;
}
// An element that is not expected where it stands: a start tag is skipped
// with its contents, an end tag finds nothing open (result 1).
void unrecognised(reader& r, bool end, bool empty);
// Reads every attribute of the start tag from `pos`; false on an error.
bool read_attributes(reader& r, std::size_t pos, tag_attributes* a);

inline bool ends_element(const reader& r, std::uint8_t state) {
  const element_text e = element_name(state);
  return e.name != nullptr && name_match(r, e.name, e.len) < 0;
}

// ---- library.cpp --------------------------------------------------------------

// Tags directly inside SYNC, and inside its lists and their entries.
void sync_tag(reader& r, bool end, bool empty);
void list_tag(reader& r, std::uint8_t state, bool end, bool empty);
// The text of a library element; false when `state` is none.
bool library_value(reader& r, std::uint8_t state, std::uint8_t parent);

}  // namespace norvia::xml_reader
