#include "files/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norvia {

namespace {

bool fail(std::string* reason, std::string text) {
  if (reason) *reason = std::move(text);
  return false;
}

// A reason for a file that is not a regular one.
std::string not_regular(mode_t mode) {
  return S_ISDIR(mode) ? system_reason(EISDIR) : std::string("not a regular file");
}

const char* kTooLarge = "larger than 1 MiB";

class fd_closer {
 public:
  explicit fd_closer(int fd) : fd_(fd) {}
  ~fd_closer() { ::close(fd_); }
  fd_closer(const fd_closer&) = delete;
  fd_closer& operator=(const fd_closer&) = delete;

 private:
  int fd_;
};

}  // namespace

std::string system_reason(int err) { return std::strerror(err); }

bool read_input_file(const std::string& path, std::string* bytes, std::string* reason) {
  bytes->clear();
  // Looked at before opening, so that no device or FIFO is ever opened.
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return fail(reason, system_reason(errno));
  if (!S_ISREG(st.st_mode)) return fail(reason, not_regular(st.st_mode));
  if (static_cast<unsigned long long>(st.st_size) > kMaxInputBytes) return fail(reason, kTooLarge);

  // Non-blocking, in case the name was replaced by a FIFO in between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(reason, system_reason(errno));
  fd_closer closer(fd);
  if (::fstat(fd, &st) != 0) return fail(reason, system_reason(errno));
  if (!S_ISREG(st.st_mode)) return fail(reason, not_regular(st.st_mode));

  // The size may change while reading; one byte over the cap is enough to
  // know the file is too large.
  bytes->resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t got = 0;
  for (;;) {
    if (got == bytes->size()) {
      if (bytes->size() > kMaxInputBytes) {
        bytes->clear();
        return fail(reason, kTooLarge);
      }
      bytes->resize(std::min(bytes->size() * 2, kMaxInputBytes + 1));
    }
    const ssize_t n = ::read(fd, bytes->data() + got, bytes->size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      bytes->clear();
      return fail(reason, system_reason(err));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes->resize(got);
  if (got > kMaxInputBytes) {
    bytes->clear();
    return fail(reason, kTooLarge);
  }
  return true;
}

}  // namespace norvia
