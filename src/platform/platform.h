// Our own stand-ins for the few operating-system services the program uses
// outside GTK. Each keeps the call sites of the start-up and the update check
// independent of the platform they run on. Nothing here includes GTK; the
// shell execution and the temporary folder use GLib and GIO only.
#pragma once

#include <string>

namespace norvia {

// Error mode set at start: fail critical errors, no fault error box, no
// open-file error box. A missing file or drive must never pop up a system
// dialog in front of the editor.
constexpr unsigned kErrorModeQuiet = 0x8003;

// Sets the process error mode. On this platform nothing raises system error
// boxes for missing files or drives, so there is nothing to switch off: the
// call is a deliberate no-op that keeps the start-up sequence the same on
// every platform.
void set_error_mode(unsigned mode);

// The folder for downloaded files: the environment variable "TEMP" when it
// is set and not empty, else the platform's temporary folder (TMPDIR, then
// the system default, as GLib finds it).
std::string temp_folder();

// Starts `path` with the desktop's default action for it: the default
// application that GIO knows for the file's type, else `xdg-open` when it is
// installed. The path is passed as a single argument (a file URI to GIO, an
// argv element to xdg-open), never through a shell. False when nothing could
// be started; `error` then says why.
bool shell_execute(const std::string& path, std::string* error = nullptr);

}  // namespace norvia
