/*
 * Converts names between the record's single bytes and UTF-8. Towards the screen,
 * name_bytes_to_utf8 maps each byte to a code point and encodes it. Towards the record,
 * plain_ascii_name decodes what was typed and keeps or spells out what plain ASCII can carry. The
 * two are not inverses: an arrow shown from the record is dropped when typed back.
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
    // The arrow U+2190 takes this branch and becomes E2 86 90.
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The next code point of `text` from `*i`, advancing past it; 0xFFFD for a
// malformed sequence (which is skipped one byte at a time).
unsigned next_code_point(const std::string& text, std::size_t* i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned lead = byte(*i);
  int extra = 0;
  unsigned cp = 0;
  if (lead < 0x80) {
    ++*i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    // Four-byte characters are decoded although no name keeps them, so that one is dropped as a
    // whole.
    extra = 3;
    cp = lead & 0x07;
  } else {
    ++*i;
    return 0xFFFD;
  }
  // The last byte of the sequence must lie inside the text, which keeps the loop below within
  // bounds.
  if (*i + extra >= text.size()) {
    ++*i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned next = byte(*i + k);
    // Only the lead byte is skipped, so in C3 41 the letter A is still read next.
    if ((next & 0xC0) != 0x80) {
      ++*i;
      return 0xFFFD;
    }
    // Each following byte adds six bits: C3 A4 gives 3, then 3 * 64 + 0x24 = 0xE4, the letter ä.
    cp = (cp << 6) | (next & 0x3F);
  }
  *i += 1 + extra;
  return cp;
}

}  // namespace

std::string plain_ascii_name(const std::string& utf8) {
  struct spelled {
    unsigned cp;
    const char* ascii;
  };
  static constexpr spelled kGerman[] = {
      {0xE4, "ae"}, {0xF6, "oe"}, {0xFC, "ue"}, {0xDF, "ss"},
      {0xC4, "Ae"}, {0xD6, "Oe"}, {0xDC, "Ue"}, {0x1E9E, "SS"},
  };
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned cp = next_code_point(utf8, &i);
    if (cp >= 0x20 && cp <= 0x7E) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    // Whatever is not in the table adds nothing, including the 0xFFFD of malformed input.
    for (const spelled& s : kGerman)
      if (s.cp == cp) out += s.ascii;
  }
  return out;
}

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
