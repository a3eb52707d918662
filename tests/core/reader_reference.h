// The preset reader as it stood before its parse was reworked for speed,
// for the differential test only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/library.h"
#include "model/preset.h"

namespace norvia::reference {

// The same contract as norvia::xml_read_bytes.
int xml_read_bytes(const unsigned char* data, std::size_t n, preset_record* record, int mode);

// What one read leaves behind: its result, the record, the library record
// and the device type.
struct outcome {
  int code = 0;
  preset_record record{};
  library_record lib{};
  std::uint8_t device = 0;
};

using read_fn = int (*)(const unsigned char*, std::size_t, preset_record*, int);

// One read from a fixed start: a record that differs from preset_def (so
// that the reset of mode 0 shows), a library whose model and channel vary
// with the input, and a device type no file sets.
outcome read_with(read_fn fn, const std::string& bytes, int mode);

// The input with a correct checksum line appended (unless it has one), so
// that mode 0 gets past the checksum to the parse.
std::string sealed(const std::string& bytes);

}  // namespace norvia::reference
