// libFuzzer target for the writer against the reader: whatever record the
// reader makes of any bytes, the writer either refuses it with a reason or
// writes a file the reader takes, and writing what it read changes nothing
// further. The input is read laid over the default record (no checksum
// needed), so that mutations reach the writer instead of dying at the
// checksum.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/xml_read.h"
#include "files/xml_write.h"
#include "model/preset.h"

namespace {

using namespace norvia;

void fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

int read_text(const std::string& file, preset_record* r, read_outputs* found = nullptr) {
  *r = preset_def;
  return xml_read_bytes(reinterpret_cast<const unsigned char*>(file.data()), file.size(), r, kReadPreset, found);
}

// Bytes the file can only carry as a reference the reader turns into "?".
bool has_lossy_byte(const char* name, std::size_t size) {
  for (std::size_t i = 0; i < size && name[i] != '\0'; ++i) {
    if (static_cast<unsigned char>(name[i]) > 0x85) return true;
  }
  return false;
}

bool has_lossy_name(const preset_record& r, int type) {
  if (has_lossy_byte(r.name, kPresetNameSize)) return true;
  for (int c = 0; c < type; ++c) {
    if (has_lossy_byte(r.channel[c].name, kChannelNameSize)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  preset_record r = preset_def;
  // The model when the input names none: from its first byte.
  read_outputs found;
  found.model = size > 0 ? kRK614 + data[0] % 3 : kRK856;
  (void)xml_read_bytes(data, size, &r, kReadOverlay, &found);
  const int type = found.model;
  if (!valid_device_type(type)) fail("the reader chose no model");

  std::string reason;
  const bool writable = xml_writable(r, type, &reason);
  const std::string first = xml_format(r, type);
  preset_record back{};
  read_outputs found_back;
  const int result = read_text(first, &back, &found_back);
  if (!writable) {
    if (reason.empty()) fail("a refusal without a reason");
    return 0;
  }
  if (result != kReadOk) fail("the writer would write a file the reader refuses");
  if (found_back.model != type) fail("the file reads as another model");

  // Written again, what was read gives the same file, except that a name
  // byte only the reference "&#x..;" carries comes back as "?".
  const std::string second = xml_format(back, type);
  if (!has_lossy_name(r, type) && second != first) fail("write, read, write changed the file");
  if (!xml_writable(back, type, &reason)) fail("what was read back cannot be written again");
  preset_record again{};
  if (read_text(second, &again) != kReadOk || xml_format(again, type) != second) {
    fail("the second write is not stable");
  }
  return 0;
}
