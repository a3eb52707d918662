// Reading a measured frequency response from a text file: the text export
// of room-measurement programs (comment lines starting with "*", then
// frequency, SPL and optionally phase), FRD files (frequency, dB, phase) and
// plain CSV or TSV with a header line. Fields are separated by spaces, tabs,
// commas or semicolons; decimal commas, CRLF line ends and a UTF-8 byte
// order mark are taken as they come.
//
// The points come back sorted by frequency, repeated frequencies merged
// into one. A file without enough points in the audible band is refused
// with a one-line reason.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace norvia {

constexpr std::size_t kMeasurementMaxPoints = 100000;
// A measurement needs at least this many points between these frequencies.
constexpr int kMeasurementMinPoints = 10;
constexpr double kMeasurementLowHz = 20;
constexpr double kMeasurementHighHz = 20000;

struct measurement_points {
  std::vector<double> freq;       // Hz, ascending, each once
  std::vector<double> db;         // SPL or magnitude in dB
  std::vector<double> phase_deg;  // empty when the file has no phase column
};

// Parses the text of a measurement file. On a refusal returns false and
// puts the reason into *reason (one line, no file name).
bool parse_measurement_text(std::string_view text, measurement_points* out, std::string* reason);

// Reads and parses the file at `path` through the bounded input reader (a
// regular file of at most 1 MiB). On a failure *reason is one line that
// starts with the path.
bool read_measurement_file(const std::string& path, measurement_points* out, std::string* reason);

}  // namespace norvia
