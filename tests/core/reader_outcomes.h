// The recorded outcomes of the preset reader: which inputs are read, what
// one read leaves behind, and the lines of the fixture that holds them
// (tests/fixtures/reader_outcomes.txt). Shared by the test that holds the
// reader to the recording and by the program that makes the recording
// (tests/record_reader_outcomes.cpp).
//
// The inputs are the real files (the shipped library under data/, the test
// fixtures, the fuzz seeds) and systematic one-byte mutations of them: at
// every step-th position one byte replaced, one removed and one inserted,
// the bytes taken in turn from a list of bytes that steer the reader, and
// now and then the input cut there. Each input is read as it is and with a
// correct checksum line appended, in both modes, from a fixed start.
//
// A read's result is its code, the record's bytes, the library record's
// bytes and the device type. The fixture keeps the code and the device type
// of every whole file as they are and the bytes as a 64-bit FNV-1a digest,
// and for the mutations one digest per block of positions with the count of
// each result code: the record bytes of the ~110 000 reads would be tens of
// megabytes, the digests a few hundred lines.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "files/crc.h"
#include "files/library.h"
#include "files/xml_read.h"
#include "model/preset.h"

namespace norvia::outcomes {

namespace fs = std::filesystem;

// 64-bit FNV-1a, fed in pieces.
class digest {
 public:
  void add(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) value_ = (value_ ^ p[i]) * 0x100000001b3ull;
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ull;
};

inline std::string hex64(std::uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

// What one read leaves behind.
struct outcome {
  int code = 0;
  std::uint8_t device = 0;
  std::uint64_t bytes = 0;  // digest of the record and the library record
};

// One read from a fixed start: a record that differs from preset_def (so
// that the reset of mode 0 shows), a library whose model and channel vary
// with the input, and a device type no file sets.
inline outcome read_once(const std::string& input, int mode) {
  library_record library{};
  library.model = static_cast<std::uint32_t>(input.size() % 3 + 2);
  library.channel = static_cast<std::uint32_t>(input.size() % 5);  // 4: no such channel
  read_outputs found;
  found.library = &library;
  preset_record record = preset_defqsb61;
  outcome o;
  o.code = xml_read_bytes(reinterpret_cast<const unsigned char*>(input.data()), input.size(), &record, mode, &found);
  o.device = static_cast<std::uint8_t>(found.model);
  digest d;
  d.add(&record, sizeof record);
  d.add(&library, sizeof library);
  o.bytes = d.value();
  return o;
}

// The input with a correct checksum line appended (unless it has one), so
// that mode 0 gets past the checksum to the parse.
inline std::string sealed(const std::string& input) {
  if (crc_bytes_valid(reinterpret_cast<const unsigned char*>(input.data()), input.size())) return input;
  char hex[8];
  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(crc16_bytes(kCrcInit, input.data(), input.size())));
  return input + "<!-->" + hex + "</!-->\n";
}

// The four reads of one input: as it is in modes 0 and 1, then sealed in
// modes 0 and 1.
inline std::vector<outcome> read_four_ways(const std::string& input) {
  const std::string with_checksum = sealed(input);
  return {read_once(input, kReadPreset), read_once(input, kReadOverlay), read_once(with_checksum, kReadPreset),
          read_once(with_checksum, kReadOverlay)};
}

// Bytes that steer the reader: markup, quotes, references, line ends, NUL,
// UTF-8 lead and continuation bytes, digits, signs and points.
inline constexpr unsigned char kSteering[] = {'<', '>', '/',  '"',  '=',  '&',  '#',  ';',  '-',
                                              '!', '?', ' ',  '\t', '\r', '\n', 0x00, 0xC3, 0xE2,
                                              0xF0, 0x80, 0xFF, '0', '9',  '.',  '+',  'x',  'A'};

// The mutants of one input at the positions first, first + step, ... below
// end, in a fixed order. The steering bytes are taken in turn from the start
// of the input, so a block's mutants do not depend on where the block starts.
inline void for_each_mutant(const std::string& input, std::size_t step, std::size_t first, std::size_t end,
                            const auto& visit) {
  std::size_t k = 0;  // the next steering byte
  auto next = [&k] { return static_cast<char>(kSteering[k++ % sizeof kSteering]); };
  for (std::size_t i = 0; i < input.size() && i < end; i += step) {
    const char replacement = next();
    const char insertion = next();
    if (i < first) continue;
    std::string replaced = input;
    replaced[i] = replacement;
    visit(replaced);
    visit(input.substr(0, i) + input.substr(i + 1));
    std::string inserted = input;
    inserted.insert(inserted.begin() + static_cast<std::ptrdiff_t>(i), insertion);
    visit(inserted);
    if (i % (step * 16) == 0) visit(input.substr(0, i));
  }
}

// Positions per recorded block of mutations.
inline constexpr std::size_t kBlockPositions = 32;

// The summary of a block of reads: how often each result code came, and
// one digest over every read's code, device type and bytes in order.
struct block_summary {
  std::map<int, int> codes;
  digest all;
  void add(const outcome& o) {
    ++codes[o.code];
    all.add(&o.code, sizeof o.code);
    all.add(&o.device, sizeof o.device);
    all.add(&o.bytes, sizeof o.bytes);
  }
  // "0x12,6x40": code 0 twelve times, code 6 forty times.
  std::string code_counts() const {
    std::string out;
    for (const auto& [code, count] : codes) out += (out.empty() ? "" : ",") + std::to_string(code) + "x" + std::to_string(count);
    return out;
  }
};

inline block_summary summarise_block(const std::string& input, std::size_t step, std::size_t first) {
  block_summary summary;
  for_each_mutant(input, step, first, first + kBlockPositions * step, [&](const std::string& mutant) {
    for (const outcome& o : read_four_ways(mutant)) summary.add(o);
  });
  return summary;
}

inline std::string bytes_of(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string input_digest(const std::string& input) {
  digest d;
  d.add(input.data(), input.size());
  return hex64(d.value());
}

// The fixture's lines, one per whole file and one per block of mutations:
//   file <path> <input digest> <code>/<device>/<bytes digest> x4
//   block <path> <step> <first position> <input digest> <code counts> <digest>
// Paths are relative to the source tree and hold no blanks.
inline std::string file_line(const std::string& path, const std::string& input) {
  std::string line = "file " + path + " " + input_digest(input);
  for (const outcome& o : read_four_ways(input))
    line += " " + std::to_string(o.code) + "/" + std::to_string(o.device) + "/" + hex64(o.bytes);
  return line;
}

inline std::string block_line(const std::string& path, const std::string& input, std::size_t step,
                              std::size_t first) {
  const block_summary s = summarise_block(input, step, first);
  return "block " + path + " " + std::to_string(step) + " " + std::to_string(first) + " " + input_digest(input) +
         " " + s.code_counts() + " " + hex64(s.all.value());
}

}  // namespace norvia::outcomes
