// nvp import-eq: measured EQ filters from a text file into one channel of a
// preset file, with the fidelity report on standard output.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace norvia {

// args[0] is "import-eq"; the rest as on the command line:
//   import-eq PRESET.nvp --channel N EQ.txt -o OUT.nvp
// Exit status 0 when something was imported and OUT written, 1 when nothing
// could be imported (OUT is then not written), a file could not be read or
// written, or the preset's EQ is locked; 2 for a usage error.
int nvp_import_eq(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const kImportEqSynopsis;
extern const char* const kImportEqHelp;

}  // namespace norvia
