// libFuzzer target for the preset file reader: any bytes, read once in each
// mode, and the one-pass checksum check against the two passes it replaces. Besides the sanitizers it checks that whatever the input,
// every field the reader may write is still inside its range and every text
// still ends inside its field, and that no list of the library has grown past
// its capacity.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/crc.h"
#include "files/library.h"
#include "files/xml_read.h"
#include "model/field_ranges.h"
#include "model/preset.h"

namespace {

using namespace norvia;

bool in(int v, field f) { return range_of(f).contains(v); }

void fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

void check_record(const preset_record& r, const preset_record& start) {
  if (r.name[kPresetNameSize - 1] != '\0') fail("preset name not terminated");
  if (std::memcmp(r.text2, start.text2, sizeof r.text2) != 0) fail("second text changed");
  if (!in(r.potmode, field::potmode)) fail("potmode");
  if (!in(r.dyn_threshold, field::dyn_threshold) || !in(r.dyn_ratio, field::dyn_ratio)) fail("dynamic EQ");
  if (r.reserved != 0) fail("tail reserved byte");
  for (const channel_block& c : r.channel) {
    if (c.name[kChannelNameSize - 1] != '\0') fail("channel name not terminated");
    if (c.reserved1 != 0 || c.reserved2 != 0) fail("channel reserved bytes");
    if (!in(c.route, field::route) || !in(c.gain, field::gain) || !in(c.phase, field::phase)) fail("route, gain or phase");
    for (const xo_section& x : c.xo) {
      if (!in(x.type, field::xo_type) || x.reserved != 0) fail("crossover type");
      for (int k = 0; k < 2; ++k) {
        if (!in(x.freq[k], field::xo_freq) || !in(x.q[k], field::xo_q)) fail("crossover frequency or Q");
      }
    }
    for (const peq_band& b : c.peq) {
      if (!in(b.freq, field::peq_freq) || !in(b.q, field::peq_q) || !in(b.gain, field::peq_gain)) fail("PEQ band");
      if (b.reserved[0] != 0 || b.reserved[1] != 0) fail("PEQ reserved bytes");
    }
    for (const shelf_section& s : c.shelf) {
      if (!in(s.freq, field::shelf_freq) || !in(s.gain, field::shelf_gain) || s.reserved != 0) fail("shelf");
    }
    if (!in(c.lim_threshold, field::lim_threshold) || !in(c.lim_gain, field::lim_gain)) fail("limiter");
    if (!in(c.delay, field::delay)) fail("delay");
  }
}

void check_library(const library_record& l) {
  if (l.app_count > kLibraryApps || l.group_count > kLibraryGroups || l.setup_count > kLibrarySetups) {
    fail("library count past its capacity");
  }
  for (std::size_t i = 0; i < kLibraryApps; ++i) {
    if (l.apps[i].preset_count > kLibraryAppPresets) fail("application presets past capacity");
    if (l.apps[i].name[kLibraryEntryNameSize - 1] != '\0' || l.apps[i].mode[kLibraryModeSize - 1] != '\0') {
      fail("application text not terminated");
    }
  }
  for (std::size_t i = 0; i < kLibraryGroups; ++i) {
    if (l.groups[i].preset_count > kLibraryGroupPresets) fail("speaker presets past capacity");
  }
  if (l.current_app >= kLibraryApps || l.current_group >= kLibraryGroups) fail("current entry past capacity");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The one-pass checksum check against the two passes it replaces: the
  // checksum of every byte, the scan for the stored number, and that number
  // within 16 bits.
  bool fits = false;
  const std::uint16_t expected = crc_seek_bytes(data, size, &fits);
  if (crc_bytes_valid(data, size) != (fits && crc16_bytes(kCrcInit, data, size) == expected)) {
    fail("one-pass checksum check disagrees with the two passes");
  }

  // Mode 0, once, with a correct checksum line appended, so that the parser
  // behind the checksum gate sees every mutation (inputs that already end
  // in a checksum line of their own reach it as they are, and fail at the
  // gate when that line is wrong).
  std::string sealed(reinterpret_cast<const char*>(data), size);
  char hex[8];
  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(crc16_bytes(kCrcInit, data, size)));
  if (!crc_bytes_valid(data, size)) sealed += std::string("<!-->") + hex + "</!-->\n";
  preset_record record = preset_defqsb61;
  xml_read_bytes(reinterpret_cast<const unsigned char*>(sealed.data()), sealed.size(), &record, kReadPreset);
  check_record(record, preset_def);

  // Mode 1, once, as the wizard uses it for index and overlay files; the
  // library settings a caller makes vary with the input's length.
  library_record library{};
  library.model = static_cast<std::uint32_t>(size % 3 + 2);
  library.channel = static_cast<std::uint32_t>(size % 4);
  read_outputs found;
  found.library = &library;
  record = preset_defqsb61;
  xml_read_bytes(data, size, &record, kReadOverlay, &found);
  check_record(record, preset_defqsb61);
  check_library(library);
  return 0;
}
