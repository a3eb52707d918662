// Putting a whole output file in place so that a write never leaves a part
// of one: the bytes go to a hidden temporary file beside the target, are
// flushed to disk and only then renamed over the target. On any failure the
// temporary file is removed and an existing target stays exactly as it was.
//
// Only a new name or a regular file is written. A symbolic link is followed
// to its regular target; a link to nothing, a folder, a FIFO, a device or a
// socket is refused and left as it is, and so is a write-protected file.
#pragma once

#include <string>
#include <string_view>

#include <sys/types.h>

namespace norvia {

// Where a write to `path` may go: *target is the name to rename onto (the
// regular file a link points to), *mode the permissions the new file gets
// (those of the file it replaces, or the usual ones). False with *reason
// when the path may not be written: "Is a directory", "not a regular file",
// "symbolic link to a missing file", "Permission denied" (a write-protected
// file, also for root, whose rename the permissions would not stop).
bool output_target(const std::string& path, std::string* target, mode_t* mode, std::string* reason);

// A temporary file beside a target, removed unless it was put in place.
class temp_output {
 public:
  temp_output() = default;
  temp_output(const temp_output&) = delete;
  temp_output& operator=(const temp_output&) = delete;
  ~temp_output();

  // Creates the hidden file beside `target` with permissions `mode`; false
  // with *reason (the system's) when it cannot be made.
  bool create(const std::string& target, mode_t mode, std::string* reason);
  int fd() const { return fd_; }
  // Hands the descriptor over to a caller who closes it (through a stream);
  // the file itself is still removed unless it was put in place.
  int take_fd();
  const std::string& path() const { return path_; }
  // Renames the file, whose bytes must already be on disk, onto `target`.
  bool rename_onto(const std::string& target, std::string* reason);

 private:
  std::string path_;
  int fd_ = -1;
};

// Writes `bytes` as the whole content of `path` by the rules above. False
// with *reason (the system's words where a system call failed) on a failure.
bool write_output_file(const std::string& path, std::string_view bytes, std::string* reason);

}  // namespace norvia
