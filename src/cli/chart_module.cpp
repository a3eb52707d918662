// The drawing module of nvp plot, loaded from the program's own folder.
#include <string>

#include "cli/chart.h"
#include "files/program_module.h"

namespace norvia {

chart_renderer load_chart_renderer(std::string* error) {
  std::string why;
  void* entry = program_module_symbol(kChartModuleName, kChartRendererSymbol, &why);
  if (entry == nullptr) {
    *error = "cannot draw: " + why;
    return nullptr;
  }
  return reinterpret_cast<chart_renderer>(entry);
}

}  // namespace norvia
