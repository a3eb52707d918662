// Name fields of the record as text. The file format stores a name as bytes:
// 0x80..0x85 are the arrows U+2190..U+2195, every other byte is Latin-1. A
// name may fill its field without a terminating NUL.
#pragma once

#include <cstddef>
#include <string>

namespace norvia {

// The name in `bytes` (at most `size` bytes, up to the first NUL) as UTF-8.
// With trim_blanks the blanks the reader pads a field with are dropped from
// the end.
std::string name_bytes_to_utf8(const char* bytes, std::size_t size, bool trim_blanks = false);

// One character of a name: the byte as a Unicode code point.
constexpr unsigned name_code_point(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x85 ? 0x2190u + (byte - 0x80u) : byte;
}

// What a name typed as UTF-8 becomes in the record, which stores plain
// ASCII from an entry: the German letters are written out (ä → ae, Ö → Oe,
// ß → ss, ẞ → SS), every other printable ASCII character stays, and control
// characters and the other non-ASCII characters go. Malformed UTF-8 bytes go
// too.
std::string plain_ascii_name(const std::string& utf8);

}  // namespace norvia
