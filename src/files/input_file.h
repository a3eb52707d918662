// Reading a whole input file (a preset, a library index, nvp write's JSON)
// into memory, safely whatever the path names: it never blocks on a FIFO or
// a device, refuses anything that is not a regular file, and refuses files
// larger than kMaxInputBytes instead of growing until memory runs out.
#pragma once

#include <cstddef>
#include <string>

namespace norvia {

// Far above any real input: the largest preset file is under 6 KiB.
constexpr std::size_t kMaxInputBytes = 1024 * 1024;

// Reads the file at `path` (a symbolic link is followed) into *bytes. On a
// failure returns false and, when `reason` is given, puts a short text into
// it: the system's (strerror) or one of our own ("not a regular file",
// "larger than 1 MiB").
bool read_input_file(const std::string& path, std::string* bytes, std::string* reason = nullptr);

// strerror(err) as a std::string.
std::string system_reason(int err);

}  // namespace norvia
