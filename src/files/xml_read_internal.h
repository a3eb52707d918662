// Inside the preset file reader: the state of one read, shared by the
// character layer (xml_read.cpp), the preset elements (xml_read_elements.cpp)
// and the library index lists (library.cpp). Nothing outside the reader uses it.
#pragma once

#include <cstddef>
#include <cstdint>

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
  bool overlay = false;  // mode 1
  int result = kReadOk;

  int model = 0;    // device type of the open root (PRESET's DEVICE, or the library's model)
  int version = 0;  // PRESET's VERSION
  bool converting = false;  // a VERSION 1 PEQ band that really is a shelf

  int channel = 0, band = 0, shelf = 0, section = 0, freq_id = 0, q_id = 0;
  std::uint32_t entry = 0;         // APP entry being named
  unsigned entry_fields = 0;       // bit 0 NAME, bit 1 CMD_NAME of the current list entry
  unsigned done = 0;               // bit 0: a complete PRESET was read
  unsigned seen_channels = 0, seen_bands = 0, seen_shelves = 0, seen_sections = 0;
  unsigned seen_freq = 0, seen_q = 0;

  std::uint8_t stack[kLevels] = {};
  std::size_t level = 0;  // open elements; stack[level - 1] is the innermost

  char skip_name[kTagMax + 1] = {};
  std::size_t skip_depth = 0;

  lexical lex = lexical::text;
  char tag[kTagMax + 1] = {};
  std::size_t tag_len = 0;
  char value[kValueMax + 1] = {};
  std::size_t value_len = 0;
  char entity[kEntityMax + 1] = {};
  std::size_t entity_len = 0;
  int dashes = 0;        // "-" in a row inside a comment
  bool prev_cr = false;  // the previous character was a CR
};

// The attributes of a start tag that some element takes.
struct tag_attributes {
  bool empty = false;  // a lone "/" at the end
  bool has_id = false;
  char id[kAttributeMax + 1] = {};
  char device[kAttributeMax + 1] = {};
  char version[kAttributeMax + 1] = {};
  char mode[kAttributeMax + 1] = {};
};

// A value is stored only when it lies in its field's range; otherwise the
// field keeps what it held.
template <typename T>
void store(T& target, int v, field f) {
  if (range_of(f).contains(v)) target = static_cast<T>(v);
}

// ---- xml_read_elements.cpp ---------------------------------------------------

// A tag text just ended (">"): opens, closes or skips an element.
void handle_tag(reader& r);
// A text value just ended ("<"): stores it in the field the open element names.
void handle_value(reader& r);

const char* element_name(std::uint8_t state);
// Copies at most size - 1 characters and fills the rest of the field with NULs.
void copy_cut(char* target, std::size_t size, const char* text);
void open_level(reader& r, std::uint8_t state);
void close_level(reader& r);
// An element that is not expected where it stands: a start tag is skipped
// with its contents, an end tag finds nothing open (result 1).
void unrecognised(reader& r, bool end, bool empty);
// Reads every attribute of the start tag from `pos`; false on an error.
bool read_attributes(reader& r, std::size_t pos, tag_attributes* a);

// ---- library.cpp --------------------------------------------------------------

// Tags directly inside SYNC, and inside its lists and their entries.
void sync_tag(reader& r, bool end, bool empty);
void list_tag(reader& r, std::uint8_t state, bool end, bool empty);
// The text of a library element; false when `state` is none.
bool library_value(reader& r, std::uint8_t state, std::uint8_t parent);

}  // namespace norvia::xml_reader
