#include "files/xml_read.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "files/byte_find.h"
#include "files/crc.h"
#include "files/input_file.h"
#include "files/xml_read_internal.h"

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

int xml_get_int(const char* text, int decimals, int* result) {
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

void xml_get_string(char* target, const char* text, std::size_t size) {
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
    if (!crc_bytes_valid(data, n)) return kReadChecksumWrong;
    *record = preset_def;
  }
  run(r, data, n);
  if (!r.overlay && r.result == kReadOk && (r.level > 0 || !(r.done & 1u))) r.result = kReadIncomplete;
  return r.result;
}

int xml_read(const std::string& path, preset_record* record, int mode, int /*unused*/, std::string* reason) {
  std::string data;
  if (!read_input_file(path, &data, reason)) return kReadCannotOpen;
  return xml_read_bytes(reinterpret_cast<const unsigned char*>(data.data()), data.size(), record, mode);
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
