// Source sets written the way the routing tables of the product documentation
// read them ("C+D+d2L", "O1+O2", "" for none), so that the hex masks in the
// code are checked against a second, independent notation.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace norvia::test {

inline std::uint16_t sources(std::string_view text) {
  static constexpr std::string_view names[12] = {"A",   "B",   "C",   "D",   "d1L", "d1R",
                                                 "d2L", "d2R", "O1",  "O2",  "O3",  "O4"};
  std::uint16_t mask = 0;
  while (!text.empty()) {
    const auto plus = text.find('+');
    const std::string_view token = text.substr(0, plus);
    bool found = false;
    for (int i = 0; i < 12; ++i) {
      if (token == names[i]) {
        mask = static_cast<std::uint16_t>(mask | (1u << i));
        found = true;
      }
    }
    if (!found) throw std::invalid_argument("unknown source " + std::string(token));
    if (plus == std::string_view::npos) break;
    text.remove_prefix(plus + 1);
  }
  return mask;
}

}  // namespace norvia::test
