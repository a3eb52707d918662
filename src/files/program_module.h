// Modules of this program: shared objects built and installed with it and
// loaded only when a command or a window needs them, so that a process maps
// the libraries behind them (cairo for nvp plot, librsvg for the library's
// pictures) only then.
#pragma once

#include <string>

namespace norvia {

// The address of `symbol` in the module `file_name` ("nvp-plot.so"), loaded
// on first use. A module is looked for only where this program's build or
// install put it, next to the running executable:
//   <folder of the executable>/NAME                        (a build tree)
//   <folder of the executable>/<bin to lib>/NAME           (an install, in
//                        <libdir>/norvia-preset-editor)
// never through the loader's search path, which LD_LIBRARY_PATH and the like
// could point elsewhere. Null with *error set ("NAME not found beside the
// program", or the loader's reason) when it cannot be had.
void* program_module_symbol(const char* file_name, const char* symbol, std::string* error);

}  // namespace norvia
