// Loading the drawing module of `nvp plot`. It is looked for only where this
// program's own build or install put it, next to the running executable:
//   <folder of the executable>/nvp-plot.so                 (a build tree)
//   <folder of the executable>/<bin to lib>/nvp-plot.so    (an install)
// never through the loader's search path, which LD_LIBRARY_PATH and the like
// could point elsewhere.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "cli/chart.h"

#ifndef NVP_PLOT_INSTALL_DIR
#define NVP_PLOT_INSTALL_DIR "../lib/norvia-preset-editor"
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

chart_renderer load_chart_renderer(std::string* error) {
  const std::string folder = executable_folder();
  if (folder.empty()) {
    *error = "cannot draw: the program's own folder is unknown (/proc/self/exe)";
    return nullptr;
  }
  std::string failure;
  // Both names are absolute, so dlopen takes them as they are. Loading
  // twice is cheap: the loader keeps the module once it is in.
  for (const std::string& path : {folder + "/" + kChartModuleName,
                                  folder + "/" NVP_PLOT_INSTALL_DIR "/" + kChartModuleName}) {
    if (::access(path.c_str(), F_OK) != 0) continue;
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* why = ::dlerror();
      failure = why != nullptr ? why : path;
      continue;
    }
    if (void* entry = ::dlsym(module, kChartRendererSymbol)) return reinterpret_cast<chart_renderer>(entry);
    failure = path + " has no " + kChartRendererSymbol;
  }
  *error = "cannot draw: " + (failure.empty() ? std::string(kChartModuleName) + " not found beside the program" : failure);
  return nullptr;
}

}  // namespace norvia
