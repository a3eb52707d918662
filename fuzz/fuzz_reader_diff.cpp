// libFuzzer target: the reader against the test-only copy of the reader it
// replaced (tests/core/reader_reference.cpp). Any input, in both modes, as it
// is and with a correct checksum line appended, must give the same result
// code, record, library record and device type. Run over the corpus of the
// long run to hold the reader to its old results on every input the fuzzer
// found interesting:
//   build-fuzz/fuzz/fuzz_reader_diff -runs=0 build-fuzz/corpus-long
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/xml_read.h"
#include "model/preset.h"
#include "reader_reference.h"

namespace {

using namespace norvia;

using reference::outcome;
using reference::read_with;

void compare(const std::string& bytes) {
  for (int mode : {kReadPreset, kReadOverlay}) {
    const outcome want = read_with(&reference::xml_read_bytes, bytes, mode);
    const outcome got = read_with(&xml_read_bytes, bytes, mode);
    if (want.code != got.code) {
      std::fprintf(stderr, "mode %d: result %d, before %d\n", mode, got.code, want.code);
      std::abort();
    }
    if (std::memcmp(&want.record, &got.record, sizeof want.record) != 0) {
      std::fprintf(stderr, "mode %d: record differs\n", mode);
      std::abort();
    }
    if (std::memcmp(&want.lib, &got.lib, sizeof want.lib) != 0) {
      std::fprintf(stderr, "mode %d: library differs\n", mode);
      std::abort();
    }
    if (want.device != got.device) {
      std::fprintf(stderr, "mode %d: device type %d, before %d\n", mode, got.device, want.device);
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  compare(input);
  const std::string with_checksum = reference::sealed(input);
  if (with_checksum.size() != input.size()) compare(with_checksum);
  return 0;
}
