/*
 * Turns a fixed-size name field into UTF-8: the length is settled first, from the NUL, the field
 * size and the optional trimming, and then each byte is mapped to a code point and encoded.
 */
#include "model/name_codec.h"

#include <cstring>

namespace norvia {

namespace {

// Code points below U+10000, which is all a name can hold.
void append_utf8(std::string* out, unsigned cp) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    // The arrow byte 0x80 becomes U+2190 and leaves here as E2 86 90.
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::string name_bytes_to_utf8(const char* bytes, std::size_t size, bool trim_blanks) {
  std::size_t length = strnlen(bytes, size);
  if (trim_blanks)
    while (length > 0 && bytes[length - 1] == ' ') --length;
  std::string text;
  for (std::size_t i = 0; i < length; ++i)
    append_utf8(&text, name_code_point(static_cast<unsigned char>(bytes[i])));
  return text;
}

}  // namespace norvia
