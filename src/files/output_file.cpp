#include "files/output_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/input_file.h"

namespace norvia {

namespace {

bool fail(std::string* reason, const std::string& why) {
  if (reason) *reason = why;
  return false;
}

// The permissions a plainly created file would get.
mode_t default_file_mode() {
  // umask can only be read by setting it; the program is single-threaded.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Why the regular file `path` must not be replaced, or 0. The rename needs
// only the folder's permission, so the file's own is asked for here; root,
// whom access() lets write anything, is still held back by a file that
// nobody may write.
int write_protection(const std::string& path, const struct stat& st) {
  if (::access(path.c_str(), W_OK) != 0) return errno;
  if (::geteuid() == 0 && (st.st_mode & 0222) == 0) return EACCES;
  return 0;
}

}  // namespace

bool output_target(const std::string& path, std::string* target, mode_t* mode, std::string* reason) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return fail(reason, system_reason(errno));
    *target = path;  // a new file; a missing folder shows when creating it
    *mode = default_file_mode();
    return true;
  }
  const bool link = S_ISLNK(st.st_mode);
  if (link && ::stat(path.c_str(), &st) != 0) {
    return fail(reason, errno == ENOENT ? std::string("symbolic link to a missing file") : system_reason(errno));
  }
  if (S_ISDIR(st.st_mode)) return fail(reason, system_reason(EISDIR));
  if (!S_ISREG(st.st_mode)) return fail(reason, "not a regular file");
  if (const int err = write_protection(path, st)) return fail(reason, system_reason(err));
  *mode = st.st_mode & 0777;
  *target = path;
  if (link) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return fail(reason, system_reason(errno));
    *target = real;
    std::free(real);
  }
  return true;
}

temp_output::~temp_output() {
  if (fd_ >= 0) ::close(fd_);
  if (!path_.empty()) ::unlink(path_.c_str());
}

bool temp_output::create(const std::string& target, mode_t mode, std::string* reason) {
  const std::size_t slash = target.rfind('/');
  const std::string prefix = (slash == std::string::npos) ? std::string() : target.substr(0, slash + 1);
  const std::string base = (slash == std::string::npos) ? target : target.substr(slash + 1);
  // A hidden name beside the target, so the rename stays within one file
  // system; a very long name falls back to a short one.
  const std::string name = (base.size() + 8 <= NAME_MAX) ? "." + base + ".XXXXXX" : std::string(".nvp-save.XXXXXX");
  std::vector<char> templ(prefix.begin(), prefix.end());
  templ.insert(templ.end(), name.begin(), name.end());
  templ.push_back('\0');

  fd_ = ::mkstemp(templ.data());
  if (fd_ < 0) return fail(reason, system_reason(errno));
  path_ = templ.data();
  // mkstemp creates the file private to its owner; a failure here only
  // leaves it so.
  if (mode != 0600) (void)::fchmod(fd_, mode);
  return true;
}

int temp_output::take_fd() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

bool temp_output::rename_onto(const std::string& target, std::string* reason) {
  if (std::rename(path_.c_str(), target.c_str()) != 0) return fail(reason, system_reason(errno));
  // The file's bytes are on disk before the rename, so after a crash either
  // the old or the new file is there, never a part of one. (The folder is
  // not synced: that would only make the new name durable sooner and costs
  // more than the rest of the write.)
  path_.clear();
  return true;
}

bool write_output_file(const std::string& path, std::string_view bytes, std::string* reason) {
  std::string target;
  mode_t mode = 0;
  if (!output_target(path, &target, &mode, reason)) return false;
  temp_output temp;
  if (!temp.create(target, mode, reason)) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(temp.fd(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(reason, system_reason(n < 0 ? errno : ENOSPC));
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(temp.fd()) != 0) return fail(reason, system_reason(errno));
  const int fd = temp.take_fd();
  if (::close(fd) != 0) return fail(reason, system_reason(errno));
  return temp.rename_onto(target, reason);
}

}  // namespace norvia
