#include "files/program_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <vector>

// The installed modules' folder relative to the installed executables' (set
// by the build from the install directories).
#ifndef NORVIA_MODULE_DIR
#define NORVIA_MODULE_DIR "../lib/norvia-preset-editor"
#endif

namespace norvia {

namespace {

std::string executable_folder() {
  std::vector<char> buf(PATH_MAX + 1);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), PATH_MAX);
  if (n <= 0) return {};
  const std::string path(buf.data(), static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/'));
}

}  // namespace

void* program_module_symbol(const char* file_name, const char* symbol, std::string* error) {
  const std::string folder = executable_folder();
  if (folder.empty()) {
    *error = "the program's own folder is unknown (/proc/self/exe)";
    return nullptr;
  }
  std::string failure;
  // Both names are absolute, so dlopen takes them as they are. Loading
  // again is cheap: the loader keeps a module once it is in.
  for (const std::string& path : {folder + "/" + file_name, folder + "/" NORVIA_MODULE_DIR "/" + file_name}) {
    if (::access(path.c_str(), F_OK) != 0) continue;
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* why = ::dlerror();
      failure = why != nullptr ? why : path;
      continue;
    }
    if (void* entry = ::dlsym(module, symbol)) return entry;
    failure = path + " has no " + symbol;
  }
  *error = failure.empty() ? std::string(file_name) + " not found beside the program" : failure;
  return nullptr;
}

}  // namespace norvia
