#include "files/crc.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace norvia {

namespace {

// One byte step of the reflected polynomial, bit by bit.
constexpr std::uint16_t crc16_step_bits(std::uint16_t crc, std::uint8_t byte) {
  crc ^= byte;
  for (int i = 0; i < 8; ++i) {
    crc = (crc & 1u) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001u) : static_cast<std::uint16_t>(crc >> 1);
  }
  return crc;
}

// The same step for every low byte, built at compile time: a save runs the
// checksum twice over the whole file, and the table makes that four times
// cheaper while giving exactly the bit-by-bit result.
struct crc_table {
  std::uint16_t v[256];
  constexpr crc_table() : v() {
    for (int b = 0; b < 256; ++b) v[b] = crc16_step_bits(0, static_cast<std::uint8_t>(b));
  }
};
constexpr crc_table kTable;

}  // namespace

std::uint16_t crc16_update(std::uint16_t crc, std::uint8_t byte) {
  return static_cast<std::uint16_t>((crc >> 8) ^ kTable.v[(crc ^ byte) & 0xFFu]);
}

std::uint16_t crc16_string(std::uint16_t crc, const char* text) {
  for (const char* p = text; *p != '\0'; ++p) crc = crc16_update(crc, static_cast<std::uint8_t>(*p));
  return crc;
}

std::uint16_t crc16_bytes(std::uint16_t crc, const void* data, std::size_t n) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < n; ++i) crc = crc16_update(crc, p[i]);
  return crc;
}

namespace {

struct file_closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

bool read_file(const std::string& path, std::vector<unsigned char>* out) {
  file_ptr f(std::fopen(path.c_str(), "rb"));
  if (!f) return false;
  unsigned char buf[8192];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) out->insert(out->end(), buf, buf + n);
  return std::ferror(f.get()) == 0;
}

// Byte source for the scan: CR becomes LF, and an LF right after a CR is
// skipped, so the scan sees one line end whatever the file holds.
class normalised_bytes {
 public:
  normalised_bytes(const unsigned char* data, std::size_t n) : data_(data), n_(n) {}
  bool next(unsigned char* c) {
    while (pos_ < n_) {
      unsigned char b = data_[pos_++];
      bool after_cr = prev_cr_;
      prev_cr_ = (b == '\r');
      if (b == '\n' && after_cr) continue;
      *c = (b == '\r') ? '\n' : b;
      return true;
    }
    return false;
  }

 private:
  const unsigned char* data_;
  std::size_t n_;
  std::size_t pos_ = 0;
  bool prev_cr_ = false;
};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::uint16_t crc16_file(const std::string& path, bool* opened) {
  std::vector<unsigned char> data;
  bool ok = read_file(path, &data);
  if (opened) *opened = ok;
  if (!ok) return kCrcInit;
  return crc16_bytes(kCrcInit, data.data(), data.size());
}

std::uint16_t crc_seek_bytes(const unsigned char* data, std::size_t n) {
  constexpr std::size_t kMax = 63;  // both buffers hold 63 characters and a NUL
  normalised_bytes in(data, n);
  std::string tag;
  std::string text;      // the text run since the last tag
  std::string captured;  // the last text that followed a tag while capturing
  bool in_tag = false;
  bool capturing = false;
  bool after_close = false;
  unsigned char c;
  while (in.next(&c)) {
    if (in_tag) {
      if (c == '<') break;
      if (c == '>') {
        in_tag = false;
        bool close = !tag.empty() && tag[0] == '/';
        if ((close ? tag.substr(1) : tag) == "!--") capturing = !close;
        after_close = close;
        text.clear();
        if (capturing) captured.clear();
        continue;
      }
      if (tag.size() >= kMax) break;
      tag += static_cast<char>(c);
      continue;
    }
    if (c == '>') break;
    if (c == '<') {
      in_tag = true;
      tag.clear();
      continue;
    }
    if (text.size() >= (after_close ? kMax - 1 : kMax)) break;
    text += static_cast<char>(c);
    if (capturing) captured += static_cast<char>(c);
  }

  std::uint16_t value = 0;
  for (char h : captured) {
    int d = hex_digit(h);
    if (d < 0) break;
    value = static_cast<std::uint16_t>((value << 4) | d);
  }
  std::string line = "<!-->" + captured + "</!-->\n";
  return crc16_bytes(value, line.data(), line.size());
}

std::uint16_t crc_seek(const std::string& path, bool* opened) {
  std::vector<unsigned char> data;
  bool ok = read_file(path, &data);
  if (opened) *opened = ok;
  if (!ok) return kCrcInit;
  return crc_seek_bytes(data.data(), data.size());
}

bool crc_file_valid(const std::string& path, bool* opened) {
  std::vector<unsigned char> data;
  bool ok = read_file(path, &data);
  if (opened) *opened = ok;
  if (!ok) return false;
  return crc16_bytes(kCrcInit, data.data(), data.size()) == crc_seek_bytes(data.data(), data.size());
}

}  // namespace norvia
