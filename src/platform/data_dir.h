// Where the program's run-time data lives (style sheet, start pictures, help
// texts and the model libraries). The program reads them by relative names
// such as "Debug/editor.css", so at start it changes into that folder.
#pragma once

#include <string>

namespace norvia {

// The folder that holds "Debug/editor.css", looked for in this order:
//   <folder of the executable>/data                     (a build tree)
//   <folder of the executable>/../share/norvia-preset-editor   (an install)
//   the current working directory                      (started from data/)
// `executable` is the path of the running program (argv[0] when
// /proc/self/exe cannot be read). Returns "" when none of them holds the data.
std::string find_data_dir(const std::string& executable);

// The folder that holds the message catalogues (<dir>/de/LC_MESSAGES/...):
//   <folder of the executable>/locale          (a build tree, when it is there)
//   <folder of the executable>/../share/locale (an install)
std::string find_locale_dir(const std::string& executable);

// Path of the running executable: /proc/self/exe, else `argv0` made absolute.
std::string executable_path(const char* argv0);

// `path` made absolute against the current working directory (unchanged when
// it is absolute already), so that file names given on the command line keep
// their meaning after the program has changed into its data folder.
std::string absolute_path(const std::string& path);

}  // namespace norvia
