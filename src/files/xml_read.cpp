#include "files/xml_read.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/crc.h"
#include "files/input_file.h"
#include "files/xml_read_internal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace norvia {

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

// The positions of the bytes that may need more than being added to the
// current tag text, text value or comment: "<", ">", "&", CR, NUL, "-" and
// every byte with its top bit set (UTF-8). Found 64 bytes at a time, up
// front, and kept as one bit per byte.
class special_bytes {
 public:
  special_bytes(const unsigned char* data, std::size_t n) : data_(data), n_(n), count_((n + 63) / 64) {
    if (count_ > kLocalWords) {
      heap_.resize(count_);
      words_ = heap_.data();
    }
    for (std::size_t w = 0; w < count_; ++w) words_[w] = compute(w << 6);
  }
  special_bytes(const special_bytes&) = delete;
  special_bytes& operator=(const special_bytes&) = delete;

  // The first special byte at or after i, or n.
  std::size_t next(std::size_t i) const {
    if (i >= n_) return n_;
    std::size_t w = i >> 6;
    const std::uint64_t m = words_[w] >> (i & 63);
    if (m != 0) return i + static_cast<std::size_t>(__builtin_ctzll(m));
    for (++w; w < count_; ++w) {
      if (words_[w] != 0) return (w << 6) + static_cast<std::size_t>(__builtin_ctzll(words_[w]));
    }
    return n_;
  }

 private:
  static bool special(unsigned char b) {
    return b == '<' || b == '>' || b == '&' || b == '\r' || b == '\0' || b == '-' || b >= 0x80;
  }

  std::uint64_t compute(std::size_t base) const {
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    if (base + 64 <= n_) {
      const __m128i lt = _mm_set1_epi8('<');
      const __m128i gt = _mm_set1_epi8('>');
      const __m128i amp = _mm_set1_epi8('&');
      const __m128i cr = _mm_set1_epi8('\r');
      const __m128i nul = _mm_setzero_si128();
      const __m128i dash = _mm_set1_epi8('-');
      for (int k = 0; k < 4; ++k) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data_ + base + 16 * k));
        const __m128i m = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, lt), _mm_cmpeq_epi8(x, gt)),
                         _mm_or_si128(_mm_cmpeq_epi8(x, amp), _mm_cmpeq_epi8(x, cr))),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, nul), _mm_cmpeq_epi8(x, dash)), x));  // x: the top bits
        mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m))) << (16 * k);
      }
      return mask;
    }
#endif
    const std::size_t end = base + 64 < n_ ? base + 64 : n_;
    for (std::size_t k = base; k < end; ++k) {
      if (special(data_[k])) mask |= std::uint64_t{1} << (k - base);
    }
    return mask;
  }

  static constexpr std::size_t kLocalWords = 128;  // files up to 8 KiB: every preset file
  const unsigned char* data_;
  std::size_t n_;
  std::size_t count_;
  std::uint64_t local_[kLocalWords];
  std::vector<std::uint64_t> heap_;
  std::uint64_t* words_ = local_;
};

// Copies len bytes to a buffer with `room` bytes from `to` on (len < room):
// 32 bytes at once where the data and the buffer have them, which is
// cheaper for these short runs than a copy of exactly len bytes.
inline void copy_short(char* to, std::size_t room, const unsigned char* from, std::size_t len,
                       const unsigned char* data_end) {
  if (len <= 32 && room >= 32 && data_end - from >= 32) {
    std::memcpy(to, from, 32);
  } else {
    std::memcpy(to, from, len);
  }
}

// Characters of the tag text p[0..len) before its first blank, "/" or NUL.
inline std::size_t name_length_in(const unsigned char* p, std::size_t len, const unsigned char* data_end) {
  std::size_t k = 0;
#if defined(__SSE2__)
  if (data_end - p >= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_setzero_si128()), _mm_cmpeq_epi8(x, _mm_set1_epi8(' '))),
                                   _mm_cmpeq_epi8(x, _mm_set1_epi8('/')));
    k = static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(_mm_movemask_epi8(m)) | 0x10000u));
    if (k < 16 || len <= 16) return k < len ? k : len;
  }
#endif
  while (k < len && p[k] != '\0' && p[k] != ' ' && p[k] != '/') ++k;
  return k;
}

// The text since the last tag goes to an element's value only inside a value
// element; elsewhere (indentation) only its length counts.
bool keeps_value(const reader& r) { return r.level > 0 && is_value_element(r.stack[r.level - 1]); }

// Whether the special byte b ends a run of ordinary bytes in the current
// lexical state: in a tag only "<", ">", CR and UTF-8 bytes do, in a comment
// only "-", CR and UTF-8 bytes, in text all but "-".
bool ends_run(const reader& r, unsigned char b) {
  if (b >= 0x80 || b == '\r') return true;
  switch (r.lex) {
    case lexical::text: return b != '-';
    case lexical::tag: return b == '<' || b == '>';
    case lexical::comment: return b == '-';
  }
  return true;
}

// One character through the byte-wise rules, from data[*i]: UTF-8 decoding,
// line ends, then the lexical state. false when the data ends here (a stray
// continuation byte, an over-long lead byte or a sequence cut by the end of
// the data end the reading as the end of the file would).
bool one_character(reader& r, const unsigned char* data, std::size_t* at, std::size_t n) {
  std::size_t i = *at;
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
      return false;
    }
    if (n - i < extra) return false;
    for (std::size_t k = 0; k < extra; ++k) cp = (cp << 6) | (data[i++] & 0x3Fu);
  }
  *at = i;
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
  if (c == '\n' && after_cr) return true;
  if (c == '\r') c = '\n';
  feed(r, c);
  return true;
}

// The common case, text and a tag after it, from position i in the text
// state with no reference being collected and no CR before: both are taken
// whole when they hold only ordinary bytes and the tag is no comment.
// Returns the position after the tag, or i when the general loop must take
// the bytes (nothing has then been changed).
std::size_t text_and_tag(reader& r, special_bytes& specials, const unsigned char* data, std::size_t i,
                         std::size_t n) {
  std::size_t lt = specials.next(i);
  while (lt < n && data[lt] == '-') lt = specials.next(lt + 1);  // "-" is ordinary in text
  if (lt >= n || data[lt] != '<') return i;
  const std::size_t len = lt - i;
  if (r.value_len + len > kValueMax) return i;
  const std::size_t t = lt + 1;
  std::size_t gt = specials.next(t);
  while (gt < n && (data[gt] == '&' || data[gt] == '\0' || data[gt] == '-')) gt = specials.next(gt + 1);
  if (gt >= n || data[gt] != '>') return i;
  const std::size_t tag_len = gt - t;
  if (tag_len > kTagMax) return i;
  if (tag_len >= 3 && data[t] == '!' && data[t + 1] == '-' && data[t + 2] == '-') return i;

  if (keeps_value(r)) {
    if (len > 0) {
      copy_short(r.value + r.value_len, sizeof r.value - r.value_len, data + i, len, data + n);
      r.value_len += len;
      r.value[r.value_len] = '\0';
    }
    handle_value(r);
    if (r.result != kReadOk) return n;
  }  // else indentation: handle_value would ignore it
  // The end tag of the value element just read, exactly "/" + its name,
  // closes it as handle_tag would.
  if (r.level > 0 && data[t] == '/' && n - t >= 17) {
    const std::uint8_t state = r.stack[r.level - 1];
    if (is_value_element(state)) {
      const element_text e = element_name(state);
      if (tag_len == e.len + 1 && same_start16(reinterpret_cast<const char*>(data) + t + 1, e.name, e.len)) {
        close_level(r);
        start_text(r);
        return gt + 1;
      }
    }
  }
  copy_short(r.tag, sizeof r.tag, data + t, tag_len, data + n);
  r.tag_len = tag_len;
  r.tag[tag_len] = '\0';
  // The element name from the data, not from the copy just stored (reading
  // that back wider than it was written would stall).
  r.name_off = data[t] == '/' ? 1 : 0;
  r.name_len = name_length_in(data + t + r.name_off, tag_len - (tag_len > 0 ? r.name_off : 0), data + n);
  handle_named_tag(r);
  start_text(r);
  return gt + 1;
}

// The reader's loop. Runs of ordinary bytes (ASCII that only adds to the
// current tag text, text value or comment) are taken whole, exactly as the
// byte-wise rules would take them one by one; every other byte goes through
// one_character.
void run(reader& r, const unsigned char* data, std::size_t n) {
  special_bytes specials(data, n);
  std::size_t i = 0;
  while (i < n && r.result == kReadOk) {
    if (r.lex == lexical::text && r.entity_len == 0 && !r.prev_cr) {
      const std::size_t after = text_and_tag(r, specials, data, i, n);
      if (after != i) {
        i = after;
        continue;
      }
    }
    // One character at a time where the next byte's meaning depends on the
    // one before: the LF of a CR LF, a character reference being collected,
    // a comment that has just seen "--".
    if (r.prev_cr || (r.lex == lexical::text && r.entity_len > 0) ||
        (r.lex == lexical::comment && r.dashes >= 2)) {
      if (!one_character(r, data, &i, n)) return;
      continue;
    }
    std::size_t q = specials.next(i);
    while (q < n && !ends_run(r, data[q])) q = specials.next(q + 1);
    std::size_t len = q - i;
    switch (r.lex) {
      case lexical::text:
        if (r.value_len + len > kValueMax) {
          r.result = kReadTooLong;
          return;
        }
        if (len > 0) {
          if (keeps_value(r)) std::memcpy(r.value + r.value_len, data + i, len);
          r.value_len += len;
          r.value[r.value_len] = '\0';
        }
        if (q < n && data[q] == '<') {
          handle_value(r);
          r.lex = lexical::tag;
          r.tag_len = 0;
          r.tag[0] = '\0';
          i = q + 1;
          continue;
        }
        break;
      case lexical::tag:
        if (r.tag_len < 3 && r.tag_len + len >= 3) {
          // The comment starts as soon as the tag text is "!--".
          const auto at = [&](std::size_t k) {
            return k < r.tag_len ? r.tag[k] : static_cast<char>(data[i + k - r.tag_len]);
          };
          if (at(0) == '!' && at(1) == '-' && at(2) == '-') {
            const std::size_t take = 3 - r.tag_len;
            std::memcpy(r.tag + r.tag_len, data + i, take);
            r.tag_len = 3;
            r.tag[3] = '\0';
            r.lex = lexical::comment;
            r.dashes = 0;
            i += take;
            continue;
          }
        }
        if (r.tag_len + len > kTagMax) {
          r.result = kReadTooLong;
          return;
        }
        if (len > 0) {
          std::memcpy(r.tag + r.tag_len, data + i, len);
          r.tag_len += len;
          r.tag[r.tag_len] = '\0';
        }
        if (q < n && data[q] == '>') {
          handle_tag(r);
          start_text(r);
          i = q + 1;
          continue;
        }
        break;
      case lexical::comment:
        if (len > 0) r.dashes = 0;
        break;
    }
    i = q;
    if (i < n && !one_character(r, data, &i, n)) return;
  }
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace
}  // namespace xml_reader

using namespace xml_reader;

// ---- interface ----------------------------------------------------------------

int cmp_tag(const char* tag, const char* name) {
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

std::size_t read_attribute(const char* tag, std::size_t pos, xml_attribute* attribute, int* result) {
  return read_attribute_in(tag, std::strlen(tag), pos, attribute, result);
}

int xml_get_int(const char* text, int decimals, int* result) {
  constexpr long long kMax = INT_MAX;
  const auto digit = [](char c) { return static_cast<unsigned>(c - '0') < 10u; };
  const char* p = text;
  while (is_blank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  long long whole = 0;
  for (; digit(*p); ++p) {
    whole = whole * 10 + (*p - '0');
    if (whole > kMax) whole = kMax;
  }
  long long fraction = 0;
  int fraction_digits = 0;
  if (*p == '.') {
    for (++p; digit(*p); ++p) {
      if (fraction_digits < decimals) {
        fraction = fraction * 10 + (*p - '0');
        ++fraction_digits;
      }
    }
  }
  // A blank ends the number (what follows is ignored); anything else, a
  // second point or a sign included, does not belong to it.
  if (*p != '\0' && !is_blank(*p)) {
    if (result) *result = kReadMalformed;
    return 0;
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

void xml_get_string(char* target, const char* text, std::size_t size) {
  if (size == 0) return;
  std::size_t i = 0;
  for (; i + 1 < size && text[i] != '\0'; ++i) target[i] = text[i];
  for (; i + 1 < size; ++i) target[i] = ' ';
  target[i] = '\0';
}

namespace {

int read_bytes(const unsigned char* data, std::size_t n, preset_record* record, int mode, bool index,
               read_outputs* outputs) {
  reader r;
  r.record = record;
  if (outputs) {
    r.library = outputs->library;
    r.found_model = &outputs->model;
  }
  r.overlay = mode == kReadOverlay;
  if (!r.overlay) {
    if (!crc_bytes_valid(data, n)) return kReadChecksumWrong;
    *record = preset_def;
  }
  run(r, data, n);
  if (!r.overlay && r.result == kReadOk && (r.level > 0 || !(r.done & 1u))) r.result = kReadIncomplete;
  if (index && r.result == kReadOk && !(r.done & 2u)) r.result = kReadNoIndex;
  return r.result;
}

int read_file(const std::string& path, preset_record* record, int mode, bool index, read_outputs* outputs,
              std::string* reason) {
  std::string data;
  if (!read_input_file(path, &data, reason)) return kReadCannotOpen;
  return read_bytes(reinterpret_cast<const unsigned char*>(data.data()), data.size(), record, mode, index, outputs);
}

}  // namespace

int xml_read_bytes(const unsigned char* data, std::size_t n, preset_record* record, int mode,
                   read_outputs* outputs) {
  return read_bytes(data, n, record, mode, false, outputs);
}

int xml_read(const std::string& path, preset_record* record, int mode, read_outputs* outputs, std::string* reason) {
  return read_file(path, record, mode, false, outputs, reason);
}

int xml_read_index(const std::string& path, preset_record* record, library_record* library, std::string* reason) {
  read_outputs outputs;
  outputs.library = library;
  return read_file(path, record, kReadOverlay, true, &outputs, reason);
}

std::string read_failure(const std::string& path, int result, const std::string& reason) {
  std::string line = path + ": invalid (code " + std::to_string(result) + "): " + read_result_description(result);
  if (!reason.empty()) line += ": " + reason;
  return line;
}

const char* read_result_text(int code) {
  switch (code) {
    case kReadOk: return "code 0: read completely";
    case kReadEndTagWithoutElement: return "code 1: end tag without an open element";
    case kReadNoRule: return "code 2: tag or value where no rule applies";
    case kReadDuplicateId: return "code 3: ID attribute given twice";
    case kReadTooLong: return "code 4: tag, text or character reference too long";
    case kReadMalformed: return "code 6: malformed tag, text, comment or number";
    case kReadChecksumWrong: return "code 7: checksum wrong";
    case kReadIncomplete: return "code 8: no complete PRESET element";
    case kReadNoIndex: return "code 9: no SYNC element, so no library index";
    case kReadAttrNameTooLong: return "code 16: attribute name too long";
    case kReadAttrWithoutEquals: return "code 17: attribute without \"=\"";
    case kReadAttrValueWithoutQuote: return "code 18: attribute value without opening quote";
    case kReadAttrValueTooLong: return "code 19: attribute value too long";
    case kReadCannotOpen: return "code 32: file cannot be opened";
    default: return "unknown result code";
  }
}

const char* read_result_description(int code) {
  const char* text = read_result_text(code);
  const char* after = std::strstr(text, ": ");
  return after ? after + 2 : text;
}

}  // namespace norvia
