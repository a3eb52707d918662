/*
 * Works out the program's folders from the path of its executable, and makes relative paths
 * absolute. Candidate folders are tested on disk in a fixed order, and the first match wins.
 */
#include "platform/data_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <vector>

namespace norvia {

namespace {

constexpr const char* kMarker = "Debug/editor.css";

bool holds_data(const std::string& dir) {
  struct stat st {};
  // An empty dir has to become "."; otherwise the path would start at the root, as
  // "/Debug/editor.css".
  const std::string marker = (dir.empty() ? std::string(".") : dir) + "/" + kMarker;
  return ::stat(marker.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "/usr/bin/editor" gives "/usr/bin", "/editor" gives "/", and a bare "editor" gives ".".
std::string parent_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string current_dir() {
  std::vector<char> buf(PATH_MAX);
  if (::getcwd(buf.data(), buf.size()) == nullptr) return ".";
  return buf.data();
}

bool is_dir(const std::string& dir) {
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string find_locale_dir(const std::string& executable) {
  const std::string bin = parent_of(executable);
  if (is_dir(bin + "/locale")) return bin + "/locale";
  // The fallback is returned without a test, so the folder may not exist.
  return bin + "/../share/locale";
}

std::string absolute_path(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  return current_dir() + "/" + path;
}

std::string executable_path(const char* argv0) {
  std::vector<char> buf(PATH_MAX + 1);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), PATH_MAX);
  // readlink() writes no terminating zero, so the length has to come from n.
  if (n > 0) return std::string(buf.data(), static_cast<std::size_t>(n));
  return absolute_path(argv0 != nullptr ? argv0 : "");
}

std::string find_data_dir(const std::string& executable) {
  const std::string bin = parent_of(executable);
  for (const std::string& dir : {bin + "/data", bin + "/../share/norvia-preset-editor"}) {
    if (holds_data(dir)) return dir;
  }
  // Returns the full path, since "" would tell the caller that nothing was found.
  if (holds_data("")) return current_dir();
  return "";
}

}  // namespace norvia
