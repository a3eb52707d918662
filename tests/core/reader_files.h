// Helpers for the reader tests: fixture bodies, the checksum line, and
// reading a text in memory or from a file.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "files/crc.h"
#include "files/xml_read.h"
#include "model/preset.h"

namespace norvia::test {

// The body followed by its checksum line, as the writer ends every file:
// "<!-->" + lowercase hex of the CRC-16 of the body + "</!-->" + LF.
inline std::string with_checksum(const std::string& body) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(crc16_bytes(kCrcInit, body.data(), body.size())));
  return body + "<!-->" + hex + "</!-->\n";
}

inline std::string fixture_path(const std::string& name) { return std::string(NORVIA_FIXTURES) + "/" + name; }

// The fixture's bytes; an unreadable fixture fails the test that asked.
inline std::string fixture(const std::string& name) {
  std::ifstream in(fixture_path(name), std::ios::binary);
  EXPECT_TRUE(in.good()) << "missing fixture " << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline int read_text(const std::string& text, preset_record* record, int mode, read_outputs* outputs = nullptr) {
  return xml_read_bytes(reinterpret_cast<const unsigned char*>(text.data()), text.size(), record, mode, outputs);
}

// A file of its own in the test's temporary folder, removed with the object.
class temp_file {
 public:
  temp_file(const std::string& name, const std::string& content)
      : path_((std::filesystem::temp_directory_path() /
               ("norvia-read-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++) + "-" + name))
                  .string()) {
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~temp_file() { std::filesystem::remove(path_); }
  temp_file(const temp_file&) = delete;
  temp_file& operator=(const temp_file&) = delete;
  const std::string& path() const { return path_; }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::string path_;
};

// A result printed with its name, so a failure says "code 7: checksum wrong".
struct named_result {
  int code;
  bool operator==(const named_result& o) const { return code == o.code; }
};
inline std::ostream& operator<<(std::ostream& os, const named_result& r) { return os << read_result_text(r.code); }
inline named_result result(int code) { return named_result{code}; }

}  // namespace norvia::test
