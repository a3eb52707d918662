// printf into a std::string, for the reports' own formats (the EQ import's
// fidelity report, the fit's report).
#pragma once

#include <string>

namespace norvia {

std::string format_text(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace norvia
