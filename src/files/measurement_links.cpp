/*
 * Keeps the links between preset outputs and measurements as a text table, one line per link with
 * tabs between preset, channel and measurement. Channels are 0 to 3 in memory and 1 to 4 in the
 * file; parsing and formatting do the conversion. The parser adds its lines through
 * set_measurement_link, so a file follows the same rule as an edit: one link per preset and
 * channel, the latest winning.
 */
#include "files/measurement_links.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "files/input_file.h"
#include "files/output_file.h"

namespace norvia {

namespace {

// The leading # makes the parser skip this line when the file is read back.
constexpr const char* kHeader = "# Measurements attached to presets' outputs: preset, channel, measurement\n";

// The format has no escaping, so a path holding a separator would shift the fields or split the
// line.
bool storable(const std::string& path) { return !path.empty() && path.find_first_of("\t\r\n") == std::string::npos; }

}  // namespace

std::vector<measurement_link> parse_measurement_links(std::string_view text) {
  std::vector<measurement_link> links;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    // A last line without a newline still counts; pos then passes the end and the loop stops.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty() || line.front() == '#') continue;
    const std::size_t a = line.find('\t');
    // Without a first tab, b takes over npos, so one test covers both missing tabs.
    const std::size_t b = a == std::string_view::npos ? a : line.find('\t', a + 1);
    if (b == std::string_view::npos) continue;
    int channel = 0;
    const std::string_view number = line.substr(a + 1, b - a - 1);
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), channel);
    // The number must fill its whole field: "2" is stored as channel 1, while "2x", an empty
    // field, "0" and "5" drop the line. Other lines are still read.
    if (ec != std::errc() || ptr != number.data() + number.size() || channel < 1 || channel > 4) continue;
    measurement_link l{std::string(line.substr(0, a)), channel - 1, std::string(line.substr(b + 1))};
    if (!storable(l.preset) || !storable(l.measurement)) continue;
    set_measurement_link(&links, l.preset, l.channel, l.measurement);
  }
  return links;
}

std::string format_measurement_links(const std::vector<measurement_link>& links) {
  std::string text = kHeader;
  for (const measurement_link& l : links)
    text += l.preset + '\t' + std::to_string(l.channel + 1) + '\t' + l.measurement + '\n';
  return text;
}

// An empty measurement removes the link. Unstorable text is refused before the list is touched, so
// a false result leaves it unchanged.
bool set_measurement_link(std::vector<measurement_link>* links, const std::string& preset, int channel,
                          const std::string& measurement) {
  if (!storable(preset) || (!measurement.empty() && !storable(measurement))) return false;
  // Erasing first keeps the pair unique; a replaced link moves to the end of the list.
  std::erase_if(*links, [&](const measurement_link& l) { return l.preset == preset && l.channel == channel; });
  if (!measurement.empty()) links->push_back({preset, channel, measurement});
  return true;
}

std::vector<measurement_link> links_of(const std::vector<measurement_link>& links, const std::string& preset) {
  std::vector<measurement_link> mine;
  for (const measurement_link& l : links)
    if (l.preset == preset) mine.push_back(l);
  std::sort(mine.begin(), mine.end(), [](const measurement_link& a, const measurement_link& b) { return a.channel < b.channel; });
  return mine;
}

// An unreadable file gives an empty list, which the caller cannot tell from a file without links.
std::vector<measurement_link> load_measurement_links(const std::string& file) {
  std::string text;
  if (!read_input_file(file, &text)) return {};
  return parse_measurement_links(text);
}

bool save_measurement_links(const std::string& file, const std::vector<measurement_link>& links, std::string* reason) {
  std::error_code ec;
  // The error is deliberately not examined: the folder may not be needed for a bare file name, and
  // if it is missing the write below fails and supplies the reason.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  std::string why;
  if (write_output_file(file, format_measurement_links(links), &why)) return true;
  if (reason != nullptr) *reason = why;
  return false;
}

}  // namespace norvia
