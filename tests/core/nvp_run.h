// Runs nvp in-process for the command-line tests: the exit status and both
// output streams.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/nvp.h"

namespace norvia {

struct run_result {
  int code;
  std::string out;
  std::string err;
};

inline run_result nvp(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = nvp_main(args, out, err);
  return {code, out.str(), err.str()};
}

}  // namespace norvia
