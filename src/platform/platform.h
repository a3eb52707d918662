// Our own stand-ins for the few operating-system services the program uses
// outside GTK. Each keeps the call sites of the start-up and (later) the
// update check independent of the platform they run on.
#pragma once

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

// The shell execution of a verified download and the folder for downloaded
// files join this header together with the update check.

}  // namespace norvia
