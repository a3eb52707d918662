// The preset reader exactly as it stood before the parse was reworked for
// speed, kept here only so that the differential test can hold the current
// reader to the same results, byte for byte. Not used by the product.
#include "reader_reference.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/byte_find.h"
#include "files/crc.h"
#include "files/library.h"
#include "files/xml_read.h"
#include "model/field_ranges.h"
#include "model/preset.h"

namespace norvia::reference {

// Declared first so that the element code below calls these copies, not the
// product's.
int old_cmp_tag(const char* tag, const char* name);
std::size_t old_read_attribute(const char* tag, std::size_t pos, xml_attribute* attribute, int* result);
int old_xml_get_int(const char* text, int decimals, int* result);
void old_xml_get_string(char* target, const char* text, std::size_t size);
bool old_crc_bytes_valid(const unsigned char* data, std::size_t n);

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The scan for the stored checksum, one byte at a time. Line ends are
// normalised first (CR becomes LF, an LF right after a CR is skipped). The
// scan keeps the current tag and the text run since the last tag; "<" in a
// tag, ">" outside one, a tag of more than 63 characters or a text run of
// more than 63 (62 after a closing tag) end it. A tag "!--" switches
// capturing on, "/!--" off; while on, the text after a tag is captured, and
// the last captured text is the stored checksum.
class checksum_scan {
 public:
  // false once the scan has ended; later bytes change nothing.
  bool feed(unsigned char b) {
    const bool after_cr = prev_cr_;
    prev_cr_ = (b == '\r');
    if (b == '\n' && after_cr) return true;
    if (b == '\r') b = '\n';
    if (in_tag_) {
      if (b == '<') return false;
      if (b == '>') {
        in_tag_ = false;
        const bool close = tag_len_ > 0 && tag_[0] == '/';
        const char* t = close ? tag_ + 1 : tag_;
        if (tag_len_ == (close ? 4u : 3u) && t[0] == '!' && t[1] == '-' && t[2] == '-') capturing_ = !close;
        after_close_ = close;
        text_len_ = 0;
        if (capturing_) captured_len_ = 0;
        return true;
      }
      if (tag_len_ >= kMax) return false;
      if (tag_len_ < sizeof tag_) tag_[tag_len_] = static_cast<char>(b);
      ++tag_len_;
      return true;
    }
    if (b == '>') return false;
    if (b == '<') {
      in_tag_ = true;
      tag_len_ = 0;
      return true;
    }
    if (text_len_ >= (after_close_ ? kMax - 1 : kMax)) return false;
    ++text_len_;
    if (capturing_) captured_[captured_len_++] = static_cast<char>(b);
    return true;
  }

  // The same over a block of bytes: runs of ordinary bytes are taken whole,
  // the rest one at a time.
  bool feed_block(const unsigned char* p, std::size_t n) {
    std::size_t pos = 0;
    while (pos < n) {
      if (prev_cr_ && p[pos] == '\n') {  // the LF of a CR LF
        prev_cr_ = false;
        ++pos;
        continue;
      }
      const std::size_t q = find_special<false>(p, pos, n, '<', '>', '\r', '\r', '\r');
      if (q > pos && !ordinary_run(p + pos, q - pos)) return false;
      if (q == n) return true;
      if (!feed(p[q])) return false;
      pos = q + 1;
    }
    return true;
  }

  // The value crc16 over the whole file must equal; *fits (if given) false
  // when the stored number does not fit in 16 bits.
  std::uint16_t expected(bool* fits) const {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < captured_len_; ++i) {
      const int d = hex_digit(captured_[i]);
      if (d < 0) break;
      value = std::min<std::uint32_t>((value << 4) | static_cast<std::uint32_t>(d), 0x10000u);
    }
    if (fits) *fits = value <= 0xFFFFu;
    std::uint16_t crc = static_cast<std::uint16_t>(value);
    crc = crc16_string(crc, "<!-->");
    crc = crc16_bytes(crc, captured_, captured_len_);
    return crc16_string(crc, "</!-->\n");
  }

 private:
  static constexpr std::size_t kMax = 63;  // characters of a tag or a text run

  // `run` ordinary bytes, exactly as feed would take them one by one.
  bool ordinary_run(const unsigned char* p, std::size_t run) {
    prev_cr_ = false;
    if (in_tag_) {
      for (std::size_t k = 0; k < run && tag_len_ + k < sizeof tag_; ++k) tag_[tag_len_ + k] = static_cast<char>(p[k]);
      if (tag_len_ + run > kMax) return false;
      tag_len_ += run;
      return true;
    }
    const std::size_t room = (after_close_ ? kMax - 1 : kMax) - text_len_;  // the text run never passes its limit
    const std::size_t take = std::min(run, room);
    if (capturing_) {
      std::memcpy(captured_ + captured_len_, p, take);
      captured_len_ += take;
    }
    text_len_ += take;
    return run <= room;
  }

  char tag_[4] = {};  // only "!--" and "/!--" matter
  std::size_t tag_len_ = 0;
  char captured_[kMax] = {};
  std::size_t captured_len_ = 0;  // never more than the text run
  std::size_t text_len_ = 0;
  bool in_tag_ = false;
  bool capturing_ = false;
  bool after_close_ = false;
  bool prev_cr_ = false;
};


}  // namespace

bool old_crc_bytes_valid(const unsigned char* data, std::size_t n) {
  // One pass, a block at a time while it is in the cache: the checksum of
  // every byte and the scan together; once the scan has ended only the
  // checksum goes on.
  constexpr std::size_t kBlock = 512;
  checksum_scan scan;
  std::uint16_t crc = kCrcInit;
  bool scanning = true;
  for (std::size_t i = 0; i < n; i += kBlock) {
    const std::size_t m = std::min(kBlock, n - i);
    crc = crc16_bytes(crc, data + i, m);
    if (scanning) scanning = scan.feed_block(data + i, m);
  }
  bool fits = false;
  const std::uint16_t expected = scan.expected(&fits);
  return fits && crc == expected;
}


// Inside the preset file reader: the state of one read, shared by the
// character layer (xml_read.cpp), the preset elements (xml_read_elements.cpp)
// and the library index lists (library.cpp). Nothing outside the reader uses it.



namespace xml_reader {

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

// cmp_tag for a name known when compiling, on the tag text of `r`: 0 no
// match, the name's length for a start tag, -1 for an end tag. The name must
// be followed by the end of the text, a blank or "/".
template <std::size_t N>
inline int tag_match(const reader& r, const char (&name)[N]) {
  constexpr std::size_t n = N - 1;
  const std::size_t off = r.tag[0] == '/' ? 1 : 0;
  if (r.tag_len < off + n || std::memcmp(r.tag + off, name, n) != 0) return 0;
  const char after = r.tag[off + n];  // the text ends with a NUL
  if (after != '\0' && after != ' ' && after != '/') return 0;
  return off ? -1 : static_cast<int>(n);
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

}  // namespace xml_reader

// The elements of preset files: which tag opens, closes or skips what, and
// where each value goes with which range.


namespace xml_reader {

// Element name of a state, for matching its end tag.
const char* element_name(std::uint8_t state) {
  switch (state) {
    case kPreset: return "PRESET";
    case kSync: return "SYNC";
    case kAuthor: return "AUTHOR";
    case kLock: return "LOCK";
    case kName: return "NAME";
    case kChannel: return "CHANNEL";
    case kAppList: return "APPLIST";
    case kLibList: return "LIBLIST";
    case kSpeakerList: return "SPEAKERLIST";
    case kSpeakerApps: return "SPEAKERAPPS";
    case kPotmode: return "POTMODE";
    case kDelay: return "DELAY";
    case kSysdelay: return "SYSDELAY";
    case kGain: return "GAIN";
    case kMute: return "MUTE";
    case kPhase: return "PHASE";
    case kRoute: return "ROUTE";
    case kXo: return "XO";
    case kPeq: return "PEQ";
    case kShelf: return "SHELF";
    case kLimiter: return "LIMITER";
    case kGroupGain:
    case kGroupMute: return "GROUP";
    case kDynpeq: return "DYNPEQ";
    case kFreq: return "FREQ";
    case kQ: return "Q";
    case kType: return "TYPE";
    case kLimAttack:
    case kDynAttack: return "AT";
    case kLimRelease:
    case kDynRelease: return "RT";
    case kLimThreshold:
    case kDynThreshold: return "THRESHOLD";
    case kDynRatio: return "RATIO";
    case kApp:
    case kGroupApp: return "APP";
    case kPre: return "PRE";
    case kSpeaker: return "SPEAKER";
    case kSetup: return "SETUP";
    case kEntryName: return "NAME";
    case kEntryFile: return "CMD_NAME";
    case kBasisList: return "BASISLIST";
    default: return nullptr;
  }
}

void copy_cut(char* target, std::size_t size, const char* text) {
  std::memset(target, 0, size);
  std::size_t n = std::strlen(text);
  if (n > size - 1) n = size - 1;
  std::memcpy(target, text, n);
}

void open_level(reader& r, std::uint8_t state) {
  if (r.level >= kLevels) {  // cannot happen with the known elements; never write past the stack
    r.result = kReadNoRule;
    return;
  }
  r.stack[r.level++] = state;
}

void close_level(reader& r) {
  if (r.level > 0) r.stack[--r.level] = kNone;
}

void unrecognised(reader& r, bool end, bool empty) {
  if (end) {
    r.result = kReadEndTagWithoutElement;
    return;
  }
  if (empty) return;
  std::size_t n = 0;
  while (r.tag[n] != '\0' && r.tag[n] != ' ') ++n;  // the tag text is at most kTagMax long
  std::memcpy(r.skip_name, r.tag, n);
  r.skip_name[n] = '\0';
  r.skip_depth = 1;
  open_level(r, kSkip);
}

bool read_attributes(reader& r, std::size_t pos, tag_attributes* a) {
  xml_attribute at;
  while ((pos = old_read_attribute(r.tag, pos, &at, &r.result)) != 0) {
    if (std::strcmp(at.name, "/") == 0) {
      a->empty = true;
    } else if (std::strcmp(at.name, "ID") == 0) {
      if (a->has_id) {
        r.result = kReadDuplicateId;
        return false;
      }
      a->has_id = true;
      std::memcpy(a->id, at.value, sizeof a->id);
    } else if (std::strcmp(at.name, "DEVICE") == 0) {
      std::memcpy(a->device, at.value, sizeof a->device);
    } else if (std::strcmp(at.name, "VERSION") == 0) {
      std::memcpy(a->version, at.value, sizeof a->version);
    } else if (std::strcmp(at.name, "mode") == 0) {
      std::memcpy(a->mode, at.value, sizeof a->mode);
    }
  }
  return r.result == kReadOk;
}

namespace {

bool is_value_element(std::uint8_t state) {
  switch (state) {
    case kAuthor: case kLock: case kName: case kPotmode:
    case kDelay: case kSysdelay: case kGain: case kMute: case kPhase: case kRoute:
    case kGroupGain: case kGroupMute:
    case kFreq: case kQ: case kType:
    case kLimAttack: case kLimRelease: case kLimThreshold:
    case kDynAttack: case kDynRelease: case kDynThreshold: case kDynRatio:
    case kApp: case kGroupApp: case kEntryName: case kEntryFile:
      return true;
    default:
      return false;
  }
}

// A small decimal number (IDs, VERSION); -1 unless the text is 1..3 digits.
int small_number(const char* text) {
  std::size_t n = std::strlen(text);
  if (n == 0 || n > 3) return -1;
  int v = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

void skip_tag(reader& r, bool empty) {
  if (empty) return;
  int m = old_cmp_tag(r.tag, r.skip_name);
  if (m > 0) {
    if (r.skip_depth < SIZE_MAX) ++r.skip_depth;
  } else if (m < 0) {
    if (--r.skip_depth == 0) close_level(r);
  }
}

// The numeric ID of a start tag, or -1; false when reading the attributes failed.
bool tag_id(reader& r, std::size_t pos, int* id) {
  tag_attributes a;
  if (!read_attributes(r, pos, &a)) return false;
  *id = a.has_id ? small_number(a.id) : -1;
  return true;
}

void root_tag(reader& r, bool end, bool empty) {
  int pos;
  if (!end && !(r.done & 1u) && (pos = tag_match(r, "PRESET")) > 0) {
    tag_attributes a;
    if (!read_attributes(r, static_cast<std::size_t>(pos), &a)) return;
    int model = 0;
    for (int type : {kRK614, kQSB61, kRK856}) {
      if (std::strcmp(a.device, model_name(type)) == 0) model = type;  // exactly as written, no other case
    }
    int version = small_number(a.version);
    if (model != 0 && version >= 1 && version <= 4) {
      device_type = static_cast<std::uint8_t>(model);
      r.model = model;
      r.version = version;
      r.seen_channels = 0;
      if (a.empty) {
        r.done |= 1u;
      } else {
        open_level(r, kPreset);
      }
      return;
    }
  } else if (!end && !empty && tag_match(r, "SYNC") > 0) {
    if (!valid_device_type(static_cast<int>(library.model))) {
      r.result = kReadNoRule;  // the caller has not said which model's rules apply
      return;
    }
    r.model = static_cast<int>(library.model);
    device_type = static_cast<std::uint8_t>(r.model);
    open_level(r, kSync);
    return;
  }
  unrecognised(r, end, empty);
}

void preset_tag(reader& r, bool end, bool empty) {
  if (end) {
    if (tag_match(r, "PRESET") < 0) {
      close_level(r);
      r.done |= 1u;
      return;
    }
    unrecognised(r, end, empty);
    return;
  }
  if (empty) return;
  int pos;
  if (tag_match(r, "AUTHOR") > 0) return open_level(r, kAuthor);
  if (tag_match(r, "NAME") > 0) return open_level(r, kName);
  if (tag_match(r, "LOCK") > 0) return open_level(r, kLock);
  if (tag_match(r, "POTMODE") > 0) return open_level(r, kPotmode);
  if ((pos = tag_match(r, "CHANNEL")) > 0) {
    int id;
    if (!tag_id(r, static_cast<std::size_t>(pos), &id)) return;
    if (id >= 1 && id <= r.model && !(r.seen_channels & (1u << (id - 1)))) {
      r.channel = id - 1;
      r.seen_bands = r.seen_shelves = r.seen_sections = 0;
      open_level(r, kChannel);
      return;
    }
  }
  unrecognised(r, end, empty);
}

void channel_tag(reader& r, bool end, bool empty) {
  if (end) {
    if (tag_match(r, "CHANNEL") < 0) {
      r.seen_channels |= 1u << r.channel;
      close_level(r);
      if (r.channel == r.model - 1) r.seen_channels = 0;
      return;
    }
    unrecognised(r, end, empty);
    return;
  }
  if (empty) return;
  int pos;
  if (tag_match(r, "NAME") > 0) return open_level(r, kName);
  if (tag_match(r, "DELAY") > 0) return open_level(r, kDelay);
  if (tag_match(r, "SYSDELAY") > 0) return open_level(r, kSysdelay);
  if (tag_match(r, "GAIN") > 0) return open_level(r, kGain);
  if (tag_match(r, "MUTE") > 0) return open_level(r, kMute);
  if (tag_match(r, "PHASE") > 0) return open_level(r, kPhase);
  if (tag_match(r, "ROUTE") > 0) return open_level(r, kRoute);
  if (tag_match(r, "LIMITER") > 0) return open_level(r, kLimiter);
  if (tag_match(r, "DYNPEQ") > 0) return open_level(r, kDynpeq);
  if ((pos = tag_match(r, "GROUP")) > 0) {
    tag_attributes a;
    if (!read_attributes(r, static_cast<std::size_t>(pos), &a)) return;
    if (a.has_id && std::strcmp(a.id, "GAIN") == 0) return open_level(r, kGroupGain);
    if (a.has_id && std::strcmp(a.id, "MUTE") == 0) return open_level(r, kGroupMute);
  } else if ((pos = tag_match(r, "PEQ")) > 0) {
    int id;
    if (!tag_id(r, static_cast<std::size_t>(pos), &id)) return;
    if (id >= 1 && id <= kPeqBands && !(r.seen_bands & (1u << (id - 1)))) {
      r.band = id - 1;
      r.converting = false;
      return open_level(r, kPeq);
    }
  } else if ((pos = tag_match(r, "SHELF")) > 0) {
    if (r.model == kQSB61) {  // the bass system's only shelf is shelf 2, written without ID
      r.shelf = 1;
      return open_level(r, kShelf);
    }
    int id;
    if (!tag_id(r, static_cast<std::size_t>(pos), &id)) return;
    if (id >= 1 && id <= 2 && !(r.seen_shelves & (1u << (id - 1)))) {
      r.shelf = id - 1;
      return open_level(r, kShelf);
    }
  } else if ((pos = tag_match(r, "XO")) > 0) {
    tag_attributes a;
    if (!read_attributes(r, static_cast<std::size_t>(pos), &a)) return;
    int section = !a.has_id ? -1 : std::strcmp(a.id, "HP") == 0 ? 0 : std::strcmp(a.id, "LP") == 0 ? 1 : -1;
    if (section >= 0 && !(r.seen_sections & (1u << section))) {
      r.section = section;
      r.seen_freq = r.seen_q = 0;
      return open_level(r, kXo);
    }
  }
  unrecognised(r, end, empty);
}

// FREQ ID="k" and Q ID="k" of a crossover section.
bool xo_pair_tag(reader& r, const char* name, unsigned* seen, int* index) {
  int pos = old_cmp_tag(r.tag, name);
  if (pos <= 0) return false;
  int id;
  if (!tag_id(r, static_cast<std::size_t>(pos), &id)) return true;  // result is set
  if (id < 1 || id > 2 || (*seen & (1u << (id - 1)))) return false;
  *index = id - 1;
  *seen |= 1u << (id - 1);
  return true;
}

void section_tag(reader& r, std::uint8_t state, bool end, bool empty) {
  const char* t = r.tag;
  if (end) {
    if (old_cmp_tag(t, element_name(state)) < 0) {
      if (state == kXo) r.seen_sections |= 1u << r.section;
      if (state == kPeq) r.seen_bands |= 1u << r.band;
      if (state == kShelf) r.seen_shelves |= 1u << r.shelf;
      close_level(r);
      return;
    }
    unrecognised(r, end, empty);
    return;
  }
  if (empty) return;
  switch (state) {
    case kXo:
      if (xo_pair_tag(r, "FREQ", &r.seen_freq, &r.freq_id)) {
        if (r.result == kReadOk) open_level(r, kFreq);
        return;
      }
      if (xo_pair_tag(r, "Q", &r.seen_q, &r.q_id)) {
        if (r.result == kReadOk) open_level(r, kQ);
        return;
      }
      if (tag_match(r, "TYPE") > 0) return open_level(r, kType);
      break;
    case kPeq:
      if (tag_match(r, "FREQ") > 0) return open_level(r, kFreq);
      if (tag_match(r, "Q") > 0) return open_level(r, kQ);
      if (tag_match(r, "GAIN") > 0) return open_level(r, kGain);
      if (tag_match(r, "TYPE") > 0) return open_level(r, kType);
      break;
    case kShelf:
      if (tag_match(r, "FREQ") > 0) return open_level(r, kFreq);
      if (tag_match(r, "GAIN") > 0) return open_level(r, kGain);
      break;
    case kLimiter:
      if (tag_match(r, "AT") > 0) return open_level(r, kLimAttack);
      if (tag_match(r, "RT") > 0) return open_level(r, kLimRelease);
      if (tag_match(r, "THRESHOLD") > 0) return open_level(r, kLimThreshold);
      if (tag_match(r, "GAIN") > 0) return open_level(r, kGain);
      break;
    case kDynpeq:
      if (tag_match(r, "AT") > 0) return open_level(r, kDynAttack);
      if (tag_match(r, "RT") > 0) return open_level(r, kDynRelease);
      if (tag_match(r, "THRESHOLD") > 0) return open_level(r, kDynThreshold);
      if (tag_match(r, "RATIO") > 0) return open_level(r, kDynRatio);
      break;
    default:
      break;
  }
  unrecognised(r, end, empty);
}

bool number(reader& r, int decimals, int* v) {
  *v = old_xml_get_int(r.value, decimals, &r.result);
  return r.result == kReadOk;
}

// The value read as the field is written in a file, stored when it lies in
// the field's range.
template <typename T>
void read_field(reader& r, T& target, field f) {
  int v = 0;
  if (number(r, range_of(f, r.model).decimals, &v)) store(target, v, f);
}

// The shelf a converting VERSION 1 band stands for: band 1 is shelf 1, band 6
// shelf 2; other bands have none.
shelf_section* converted_shelf(reader& r) {
  channel_block& c = r.record->channel[r.channel];
  if (r.band == 0) return &c.shelf[0];
  if (r.band == 5) return &c.shelf[1];
  return nullptr;
}

void peq_type(reader& r, int v) {
  if (r.version != 1 || v != 1 || r.converting) return;
  r.converting = true;
  peq_band& b = r.record->channel[r.channel].peq[r.band];
  if (shelf_section* s = converted_shelf(r)) {
    store(s->freq, b.freq, field::shelf_freq);
    store(s->gain, b.gain, field::shelf_gain);
  }
  b.freq = 1000;
  b.gain = 0;
  b.q = 7;
}

}  // namespace

void handle_tag(reader& r) {
  const char* t = r.tag;
  if (t[0] == '?') return;  // processing instruction
  const bool end = t[0] == '/';
  const std::size_t n = r.tag_len;
  const bool empty = !end && n > 0 && t[n - 1] == '/';
  if (r.level == 0) return root_tag(r, end, empty);
  const std::uint8_t state = r.stack[r.level - 1];
  if (state == kSkip) return skip_tag(r, empty);
  if (is_value_element(state)) {
    if (end && old_cmp_tag(t, element_name(state)) < 0) return close_level(r);
    return unrecognised(r, end, empty);
  }
  switch (state) {
    case kPreset: return preset_tag(r, end, empty);
    case kChannel: return channel_tag(r, end, empty);
    case kXo:
    case kPeq:
    case kShelf:
    case kLimiter:
    case kDynpeq: return section_tag(r, state, end, empty);
    case kSync: return sync_tag(r, end, empty);
    case kAppList:
    case kLibList:
    case kSpeakerList:
    case kSpeakerApps:
    case kBasisList:
    case kPre:
    case kSpeaker:
    case kSetup: return list_tag(r, state, end, empty);
    default: r.result = kReadNoRule; return;
  }
}

void handle_value(reader& r) {
  if (r.level == 0) return;
  const std::uint8_t state = r.stack[r.level - 1];
  if (!is_value_element(state)) return;  // indentation inside containers, skipped elements
  const std::uint8_t parent = r.level >= 2 ? r.stack[r.level - 2] : std::uint8_t{kNone};
  preset_record& p = *r.record;
  channel_block& c = p.channel[r.channel];
  int v = 0;
  switch (state) {
    case kAuthor:
      return;
    case kName:
      if (parent == kPreset) {
        copy_cut(p.name, kPresetNameSize, r.value);
      } else {
        old_xml_get_string(c.name, r.value, kChannelNameSize);
      }
      return;
    case kLock:
      if (!number(r, 0, &v) || !range_of(field::lock).contains(v)) return;
      if (r.version <= 3 && (v & kLockNames)) v |= 0x3F;  // old files: the name lock meant all locks
      p.lock = static_cast<std::uint8_t>(v);
      return;
    case kPotmode:
      read_field(r, p.potmode, field::potmode);
      return;
    case kDelay:
      read_field(r, c.delay, field::delay);
      return;
    case kSysdelay:
      read_field(r, c.sysdelay, field::sysdelay);
      return;
    case kMute:
      if (!number(r, 0, &v)) return;
      if (v == 1) {
        p.mute = static_cast<std::uint8_t>(p.mute | (1u << r.channel));
      } else {
        p.mute = static_cast<std::uint8_t>(p.mute & ~(1u << r.channel));
      }
      return;
    case kPhase:
      read_field(r, c.phase, field::phase);
      return;
    case kRoute:
      read_field(r, c.route, field::route);
      return;
    case kGroupGain:
      if (number(r, 0, &v) && range_of(field::level_group).contains(v)) set_level_group(c, v);
      return;
    case kGroupMute:
      if (number(r, 0, &v) && range_of(field::mute_group).contains(v)) set_mute_group(c, v);
      return;
    case kGain:
      switch (parent) {
        case kChannel:
          read_field(r, c.gain, field::gain);
          return;
        case kPeq:
          if (!number(r, 1, &v)) return;
          if (!r.converting) {
            store(c.peq[r.band].gain, v, field::peq_gain);
          } else if (shelf_section* s = converted_shelf(r)) {
            store(s->gain, v, field::shelf_gain);
          }
          return;
        case kShelf:
          read_field(r, c.shelf[r.shelf].gain, field::shelf_gain);
          return;
        case kLimiter:
          read_field(r, c.lim_gain, field::lim_gain);
          return;
        default:
          break;
      }
      break;
    case kFreq:
      if (!number(r, 0, &v)) return;
      switch (parent) {
        case kXo: store(c.xo[r.section].freq[r.freq_id], v, field::xo_freq); return;
        case kPeq:
          if (!r.converting) {
            store(c.peq[r.band].freq, v, field::peq_freq);
          } else if (shelf_section* s = converted_shelf(r)) {
            store(s->freq, v, field::shelf_freq);
          }
          return;
        case kShelf: store(c.shelf[r.shelf].freq, v, field::shelf_freq); return;
        default: break;
      }
      break;
    case kQ:
      if (!number(r, 1, &v)) return;
      switch (parent) {
        case kXo: store(c.xo[r.section].q[r.q_id], v, field::xo_q); return;
        case kPeq:
          if (!r.converting) store(c.peq[r.band].q, v, field::peq_q);
          return;
        default: break;
      }
      break;
    case kType:
      if (!number(r, 0, &v)) return;
      switch (parent) {
        case kXo: store(c.xo[r.section].type, v, field::xo_type); return;
        case kPeq: peq_type(r, v); return;
        default: break;
      }
      break;
    case kLimAttack:
      read_field(r, c.lim_attack, field::lim_attack);
      return;
    case kLimRelease:
      read_field(r, c.lim_release, field::lim_release);
      return;
    case kLimThreshold:
      read_field(r, c.lim_threshold, field::lim_threshold);
      return;
    case kDynAttack:
      read_field(r, p.dyn_attack, field::dyn_attack);
      return;
    case kDynRelease:
      read_field(r, p.dyn_release, field::dyn_release);
      return;
    case kDynThreshold:
      read_field(r, p.dyn_threshold, field::dyn_threshold);
      return;
    case kDynRatio:
      read_field(r, p.dyn_ratio, field::dyn_ratio);
      return;
    default:
      if (library_value(r, state, parent)) return;
      break;
  }
  r.result = kReadNoRule;  // a value element under a parent it never opens in
}

}  // namespace xml_reader

// The index lists of the library folders, as the reader meets them inside SYNC.
namespace xml_reader {

namespace {

// NAME or CMD_NAME of the current list entry.
void entry_text(reader& r, std::uint8_t list, bool is_file) {
  if (r.entry_fields == 3u) return;  // this entry is complete
  char* target = nullptr;
  std::size_t size = 0;
  std::uint32_t* count = nullptr;
  if (list == kPre) {
    if (library.current_app >= kLibraryApps) return;
    library_app& a = library.apps[library.current_app];
    if (a.preset_count >= kLibraryAppPresets) return;  // full: dropped
    target = is_file ? a.preset_file[a.preset_count] : a.preset_name[a.preset_count];
    size = is_file ? kLibraryFileSize : kLibraryAppPresetNameSize;
    count = &a.preset_count;
  } else if (list == kSpeaker) {
    if (library.current_group >= kLibraryGroups) return;
    library_speaker_group& g = library.groups[library.current_group];
    if (g.preset_count >= kLibraryGroupPresets) return;
    target = is_file ? g.preset_file[g.preset_count] : g.preset_name[g.preset_count];
    size = is_file ? kLibraryFileSize : kLibraryPresetNameSize;
    count = &g.preset_count;
  } else if (list == kSetup) {
    if (library.setup_count >= kLibrarySetups) return;
    target = is_file ? library.setup_file[library.setup_count] : library.setup_name[library.setup_count];
    size = is_file ? kLibraryFileSize : kLibraryPresetNameSize;
    count = &library.setup_count;
  } else {
    return;
  }
  // Taken over from the reader since: entries naming a file outside their
  // folder are left out.
  if (is_file && !library_plain_name(r.value)) {
    r.entry_fields = 3u;
    return;
  }
  copy_cut(target, size, r.value);
  unsigned bit = is_file ? 2u : 1u;
  if (!(r.entry_fields & bit)) {
    r.entry_fields |= bit;
    ++library.field_count;
  }
  if (r.entry_fields == 3u) ++*count;  // an entry counts once it has both texts
}

}  // namespace

void sync_tag(reader& r, bool end, bool empty) {
  if (end) {
    if (tag_match(r, "SYNC") < 0) return close_level(r);
    unrecognised(r, end, empty);
    return;
  }
  if (empty) return;
  if (tag_match(r, "APPLIST") > 0) {
    library.app_count = 0;
    return open_level(r, kAppList);
  }
  if (tag_match(r, "LIBLIST") > 0) return open_level(r, kLibList);
  if (tag_match(r, "SPEAKERLIST") > 0) return open_level(r, kSpeakerList);
  if (tag_match(r, "SPEAKERAPPS") > 0) return open_level(r, kSpeakerApps);
  if (tag_match(r, "BASISLIST") > 0) {
    library.setup_count = 0;
    return open_level(r, kBasisList);
  }
  if (tag_match(r, "CHANNEL") > 0) {
    if (library.channel >= static_cast<std::uint32_t>(kChannels)) {
      r.result = kReadNoRule;  // no channel block to read into
      return;
    }
    r.channel = static_cast<int>(library.channel);
    r.seen_bands = r.seen_shelves = r.seen_sections = 0;
    return open_level(r, kChannel);
  }
  unrecognised(r, end, empty);
}

// The index lists of the library files.
void list_tag(reader& r, std::uint8_t state, bool end, bool empty) {
  if (end) {
    if (old_cmp_tag(r.tag, element_name(state)) < 0) {
      if (state == kLibList) library.current_app = 0;
      if (state == kSpeakerList) library.current_group = 0;
      return close_level(r);
    }
    unrecognised(r, end, empty);
    return;
  }
  if (empty) return;
  int pos;
  switch (state) {
    case kAppList:
    case kSpeakerApps:
      if ((pos = tag_match(r, "APP")) > 0) {
        const bool apps = state == kAppList;
        std::uint32_t count = apps ? library.app_count : library.group_count;
        if (count >= (apps ? kLibraryApps : kLibraryGroups)) break;  // full: the entry is dropped
        tag_attributes a;
        if (!read_attributes(r, static_cast<std::size_t>(pos), &a)) return;
        if (!library_plain_name(a.mode)) break;  // taken over from the reader since
        r.entry = count;
        if (apps) {
          copy_cut(library.apps[count].mode, kLibraryModeSize, a.mode);
          library.apps[count].preset_count = 0;
        } else {
          copy_cut(library.groups[count].mode, kLibraryModeSize, a.mode);
          library.groups[count].preset_count = 0;
        }
        return open_level(r, apps ? kApp : kGroupApp);
      }
      break;
    case kLibList:
    case kSpeakerList:
      if ((pos = old_cmp_tag(r.tag, state == kLibList ? "PRE" : "SPEAKER")) > 0) {
        tag_attributes a;
        if (!read_attributes(r, static_cast<std::size_t>(pos), &a)) return;
        if (!library_plain_name(a.mode)) break;  // taken over from the reader since
        const bool apps = state == kLibList;
        std::uint32_t count = apps ? library.app_count : library.group_count;
        std::uint32_t limit = static_cast<std::uint32_t>(apps ? kLibraryApps : kLibraryGroups);
        if (count > limit) count = limit;
        for (std::uint32_t i = 0; i < count; ++i) {
          const char* mode = apps ? library.apps[i].mode : library.groups[i].mode;
          if (std::strncmp(mode, a.mode, kLibraryModeSize) != 0) continue;
          (apps ? library.current_app : library.current_group) = i;
          library.field_count = 0;
          r.entry_fields = 0;
          return open_level(r, apps ? kPre : kSpeaker);
        }
        // No entry has this key: the element does not open, its children are
        // skipped and its end tag finds nothing open.
        return;
      }
      break;
    case kBasisList:
      if (tag_match(r, "SETUP") > 0) {
        library.field_count = 0;
        r.entry_fields = 0;
        return open_level(r, kSetup);
      }
      break;
    case kPre:
    case kSpeaker:
    case kSetup:
      if (tag_match(r, "NAME") > 0) return open_level(r, kEntryName);
      if (tag_match(r, "CMD_NAME") > 0) return open_level(r, kEntryFile);
      break;
    default:
      break;
  }
  unrecognised(r, end, empty);
}

bool library_value(reader& r, std::uint8_t state, std::uint8_t parent) {
  switch (state) {
    case kApp:
      if (r.entry < kLibraryApps) {
        old_xml_get_string(library.apps[r.entry].name, r.value, kLibraryEntryNameSize);
        library.app_count = r.entry + 1;
      }
      return true;
    case kGroupApp:
      if (r.entry < kLibraryGroups) {
        old_xml_get_string(library.groups[r.entry].name, r.value, kLibraryEntryNameSize);
        library.group_count = r.entry + 1;
      }
      return true;
    case kEntryName:
    case kEntryFile:
      entry_text(r, parent, state == kEntryFile);
      return true;
    default:
      return false;
  }
}

}  // namespace xml_reader





namespace xml_reader {
namespace {

// ---- characters ---------------------------------------------------------------

void add_value(reader& r, char c) {
  if (r.value_len >= kValueMax) {
    r.result = kReadTooLong;
    return;
  }
  r.value[r.value_len++] = c;
  r.value[r.value_len] = '\0';
}

// The character a numeric reference stands for: the arrows U+2190..U+2195 are
// the bytes 0x80..0x85; nothing else outside ASCII survives.
char numeric_reference(const char* digits, bool hex) {
  long code = 0;
  if (*digits == '\0') return '?';
  for (const char* d = digits; *d != ';'; ++d) {
    int x;
    if (*d >= '0' && *d <= '9') {
      x = *d - '0';
    } else if (hex && *d >= 'a' && *d <= 'f') {
      x = *d - 'a' + 10;
    } else if (hex && *d >= 'A' && *d <= 'F') {
      x = *d - 'A' + 10;
    } else {
      return '?';
    }
    code = code * (hex ? 16 : 10) + x;  // at most six digits fit in the buffer
  }
  if (code >= 0x2190 && code <= 0x2195) return static_cast<char>(0x80 + (code - 0x2190));
  return '?';
}

void add_entity(reader& r, char c) {
  if (r.entity_len >= kEntityMax) {
    r.result = kReadTooLong;
    return;
  }
  r.entity[r.entity_len++] = c;
  r.entity[r.entity_len] = '\0';
  char out = 0;
  if (std::strcmp(r.entity, "&lt;") == 0) {
    out = '<';
  } else if (std::strcmp(r.entity, "&gt;") == 0) {
    out = '>';
  } else if (std::strcmp(r.entity, "&amp;") == 0) {
    out = '&';
  } else if (c == ';') {
    if (r.entity_len >= 3 && r.entity[0] == '&' && r.entity[1] == '#') {
      const bool hex = r.entity[2] == 'x';
      out = numeric_reference(r.entity + (hex ? 3 : 2), hex);
    }
    r.entity_len = 0;  // an unrecognised reference adds nothing
  }
  if (out != 0) {
    r.entity_len = 0;
    add_value(r, out);
  }
}

void start_text(reader& r) {
  r.lex = lexical::text;
  r.value_len = 0;
  r.value[0] = '\0';
  r.entity_len = 0;
  r.entity[0] = '\0';
}

void feed(reader& r, char c) {
  switch (r.lex) {
    case lexical::text:
      if (c == '<') {
        handle_value(r);
        r.lex = lexical::tag;
        r.tag_len = 0;
        r.tag[0] = '\0';
      } else if (c == '>') {
        r.result = kReadMalformed;
      } else if (c == '\0') {
        // ignored
      } else if (c == '&' || r.entity_len > 0) {
        add_entity(r, c);
      } else {
        add_value(r, c);
      }
      return;
    case lexical::tag:
      if (c == '<') {
        r.result = kReadMalformed;
      } else if (c == '>') {
        handle_tag(r);
        start_text(r);
      } else if (r.tag_len >= kTagMax) {
        r.result = kReadTooLong;
      } else {
        r.tag[r.tag_len++] = c;
        r.tag[r.tag_len] = '\0';
        if (r.tag_len == 3 && std::memcmp(r.tag, "!--", 3) == 0) {
          r.lex = lexical::comment;
          r.dashes = 0;
        }
      }
      return;
    case lexical::comment:
      if (r.dashes >= 2) {
        if (c == '>') {
          start_text(r);
        } else {
          r.result = kReadMalformed;
        }
      } else if (c == '-') {
        ++r.dashes;
      } else {
        r.dashes = 0;
      }
      return;
  }
}

void copy_run(char* to, const unsigned char* from, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) to[k] = static_cast<char>(from[k]);
}

// Takes a run of ASCII bytes that only add to the current text value, tag
// text or comment, and the "<" or ">" that ends it, exactly as feed would
// take them one by one; false when the byte at *at starts no such run (it
// then goes through feed).
bool take_run(reader& r, const unsigned char* data, std::size_t* at, std::size_t n) {
  const std::size_t i = *at;
  if (r.prev_cr && data[i] == '\n') return false;  // the LF of a CR LF
  std::size_t q;
  switch (r.lex) {
    case lexical::text:
      if (r.entity_len > 0) return false;
      q = find_special<true>(data, i, n, '<', '>', '&', '\r', '\0');
      if (r.value_len + (q - i) > kValueMax) {
        r.result = kReadTooLong;
        return true;
      }
      copy_run(r.value + r.value_len, data + i, q - i);
      r.value_len += q - i;
      r.value[r.value_len] = '\0';
      if (q < n && data[q] == '<') {
        handle_value(r);
        r.lex = lexical::tag;
        r.tag_len = 0;
        r.tag[0] = '\0';
        ++q;
      } else if (q == i) {
        return false;
      }
      break;
    case lexical::tag: {
      q = find_special<true>(data, i, n, '<', '>', '\r', '\r', '\r');
      const std::size_t len = r.tag_len + (q - i);
      if (r.tag_len < 3 && len >= 3) {
        // The comment starts when the tag text is exactly "!--": that goes
        // one byte at a time.
        char first[3];
        std::memcpy(first, r.tag, r.tag_len);
        std::memcpy(first + r.tag_len, data + i, 3 - r.tag_len);
        if (std::memcmp(first, "!--", 3) == 0) return false;
      }
      if (len > kTagMax) {
        r.result = kReadTooLong;
        return true;
      }
      copy_run(r.tag + r.tag_len, data + i, q - i);
      r.tag_len = len;
      r.tag[len] = '\0';
      if (q < n && data[q] == '>') {
        handle_tag(r);
        start_text(r);
        ++q;
      } else if (q == i) {
        return false;
      }
      break;
    }
    case lexical::comment:
      if (r.dashes >= 2) return false;
      q = find_special<true>(data, i, n, '-', '\r', '\r', '\r', '\r');
      if (q == i) return false;
      r.dashes = 0;
      break;
    default:
      return false;
  }
  r.prev_cr = false;
  *at = q;
  return true;
}

void run(reader& r, const unsigned char* data, std::size_t n) {
  std::size_t i = 0;
  while (i < n && r.result == kReadOk) {
    if (take_run(r, data, &i, n)) continue;
    // UTF-8: a stray continuation byte, an over-long lead byte or a sequence
    // cut by the end of the data end the reading as the end of the file would.
    const unsigned b = data[i++];
    unsigned long cp = b;
    if (b >= 0x80) {
      std::size_t extra;
      if ((b & 0xE0) == 0xC0) {
        extra = 1;
        cp = b & 0x1F;
      } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        cp = b & 0x0F;
      } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        cp = b & 0x07;
      } else {
        return;
      }
      if (n - i < extra) return;
      for (std::size_t k = 0; k < extra; ++k) cp = (cp << 6) | (data[i++] & 0x3Fu);
    }
    char c;
    if (cp >= 0x2190 && cp <= 0x2195) {
      c = static_cast<char>(0x80 + (cp - 0x2190));
    } else if (cp > 0xFF) {
      c = '?';
    } else {
      c = static_cast<char>(cp);
    }
    const bool after_cr = r.prev_cr;
    r.prev_cr = (c == '\r');
    if (c == '\n' && after_cr) continue;
    if (c == '\r') c = '\n';
    feed(r, c);
  }
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace
}  // namespace xml_reader

using namespace xml_reader;

// ---- interface ----------------------------------------------------------------

int old_cmp_tag(const char* tag, const char* name) {
  const bool end = tag[0] == '/';
  const char* t = end ? tag + 1 : tag;
  std::size_t n = 0;
  for (; name[n] != '\0'; ++n) {
    if (t[n] != name[n]) return 0;  // also where the tag text ends first
  }
  const char after = t[n];
  if (after != '\0' && after != ' ' && after != '/') return 0;
  return end ? -1 : static_cast<int>(n);
}

std::size_t old_read_attribute(const char* tag, std::size_t pos, xml_attribute* attribute, int* result) {
  attribute->name[0] = '\0';
  attribute->value[0] = '\0';
  const std::size_t len = std::strlen(tag);
  if (pos > len) return 0;
  while (pos < len && is_blank(tag[pos])) ++pos;
  if (pos >= len) return 0;
  if (tag[pos] == '/' && pos + 1 == len) {  // "<X .../>": an empty element
    attribute->name[0] = '/';
    attribute->name[1] = '\0';
    return pos + 1;
  }
  std::size_t n = 0;
  while (pos < len && !is_blank(tag[pos]) && tag[pos] != '=') {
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

int old_xml_get_int(const char* text, int decimals, int* result) {
  constexpr long long kMax = INT_MAX;
  const char* p = text;
  while (is_blank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  long long whole = 0;
  long long fraction = 0;
  int fraction_digits = 0;
  bool point = false;
  for (; *p != '\0' && !is_blank(*p); ++p) {
    if (*p >= '0' && *p <= '9') {
      const int d = *p - '0';
      if (!point) {
        whole = whole * 10 + d;
        if (whole > kMax) whole = kMax;
      } else if (fraction_digits < decimals) {
        fraction = fraction * 10 + d;
        ++fraction_digits;
      }
    } else if (*p == '.' && !point) {
      point = true;
    } else {
      if (result) *result = kReadMalformed;
      return 0;
    }
  }
  long long v = whole;
  if (decimals >= 0) {
    for (int i = 0; i < decimals; ++i) {
      v *= 10;
      if (v > kMax) v = kMax;
    }
    for (int i = fraction_digits; i < decimals; ++i) fraction *= 10;
    v += fraction;
    if (v > kMax) v = kMax;
  } else {
    for (int i = 0; i < -decimals; ++i) v /= 10;
  }
  return static_cast<int>(negative ? -v : v);
}

void old_xml_get_string(char* target, const char* text, std::size_t size) {
  if (size == 0) return;
  std::size_t i = 0;
  for (; i + 1 < size && text[i] != '\0'; ++i) target[i] = text[i];
  for (; i + 1 < size; ++i) target[i] = ' ';
  target[i] = '\0';
}

int xml_read_bytes(const unsigned char* data, std::size_t n, preset_record* record, int mode) {
  reader r;
  r.record = record;
  r.overlay = mode == kReadOverlay;
  if (!r.overlay) {
    if (!old_crc_bytes_valid(data, n)) return kReadChecksumWrong;
    *record = preset_def;
  }
  run(r, data, n);
  if (!r.overlay && r.result == kReadOk && (r.level > 0 || !(r.done & 1u))) r.result = kReadIncomplete;
  return r.result;
}

outcome read_with(read_fn fn, const std::string& bytes, int mode) {
  std::memset(&library, 0, sizeof library);
  library.model = static_cast<std::uint32_t>(bytes.size() % 3 + 2);
  library.channel = static_cast<std::uint32_t>(bytes.size() % 5);  // 4: no such channel
  device_type = 0;
  outcome o;
  o.record = preset_defqsb61;
  o.code = fn(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &o.record, mode);
  std::memcpy(&o.lib, &library, sizeof library);
  o.device = device_type;
  return o;
}

std::string sealed(const std::string& bytes) {
  if (crc_bytes_valid(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) return bytes;
  char hex[8];
  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(crc16_bytes(kCrcInit, bytes.data(), bytes.size())));
  return bytes + "<!-->" + hex + "</!-->\n";
}

}  // namespace norvia::reference
