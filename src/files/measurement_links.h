// Which measurement file belongs to which output of which preset: a small
// text file in the user's data folder, never in the preset (the amplifier
// reads that file). One line per output, "PRESET<TAB>CHANNEL<TAB>MEASUREMENT",
// paths absolute, channels 1-based; lines it does not understand are
// dropped when it is written again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace norvia {

struct measurement_link {
  std::string preset;
  int channel = 0;  // 0-based
  std::string measurement;
  bool operator==(const measurement_link&) const = default;
};

std::vector<measurement_link> parse_measurement_links(std::string_view text);
std::string format_measurement_links(const std::vector<measurement_link>& links);

// Sets output `channel` of `preset` to `measurement`, or forgets it when
// `measurement` is empty. A path holding a tab or a line break cannot be
// stored: false, nothing changed.
bool set_measurement_link(std::vector<measurement_link>* links, const std::string& preset, int channel,
                          const std::string& measurement);

// The links of one preset, by channel.
std::vector<measurement_link> links_of(const std::vector<measurement_link>& links, const std::string& preset);

// Reads the file (a missing file is no links); writes it as every output
// file is written (files/output_file.h), creating its folder.
std::vector<measurement_link> load_measurement_links(const std::string& file);
bool save_measurement_links(const std::string& file, const std::vector<measurement_link>& links, std::string* reason);

}  // namespace norvia
