// The Fast Configuration diagram's redraw cost: the whole diagram painted
// into an image surface of its drawing area's size, as every change of the
// input type, the basis setup or an import control redraws it.
#include <benchmark/benchmark.h>
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm.h>

#include <iterator>
#include <string>

#include "model/preset.h"
#include "model/routing.h"
#include "views/wizard_diagram.h"

namespace {

using namespace norvia;

struct wizard_case {
  int type;
  int input_type;
};

// Per model and input type a setup that uses several sources per output,
// with half of the outputs importing a speaker preset.
const wizard_case kCases[] = {
    {kRK856, kInputAnalog}, {kRK856, kInputDigital}, {kRK856, kInputDante},
    {kRK614, kInputAnalog}, {kRK614, kInputDante},   {kQSB61, kInputAnalog},
};

struct wizard_fixture {
  preset_record record{};
  wizard_diagram_state state;

  explicit wizard_fixture(const wizard_case& c) {
    if (c.type == kQSB61) {
      Create_Default_Preset_Qsb(&record);
      const std::uint8_t routes[3] = {2, 0, 1};
      for (int ch = 0; ch < 3; ++ch) record.channel[ch].route = routes[ch];
    } else {
      Create_Default_Preset(&record);
      const std::uint8_t routes[4] = {6, 10, 4, 9};
      for (int ch = 0; ch < 4; ++ch) record.channel[ch].route = routes[ch];
      if (c.input_type == kInputDante) dante_convert(&record, c.type);
    }
    state.type = c.type;
    state.input_type = c.input_type;
    for (int ch = 0; ch < kChannels; ch += 2) {
      state.rows[ch].importing = true;
      state.rows[ch].source = "Top 12 2-way";
    }
  }
};

void BM_WizardDiagramFullRedraw(benchmark::State& bench) {
  const wizard_case& c = kCases[bench.range(0)];
  wizard_fixture f(c);
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWizardDiagramWidth, kWizardDiagramHeight);
  for (auto _ : bench) {
    // GTK hands the draw handler a fresh context for every paint.
    auto cr = Cairo::Context::create(surface);
    draw_wizard_channels(cr, f.record, f.state);
    surface->flush();
  }
  static const char* const models[5] = {"", "", "RK614", "QSB61", "RK856"};
  static const char* const inputs[3] = {"Analog", "Digital", "Dante"};
  bench.SetLabel(std::string(models[c.type]) + " " + inputs[c.input_type]);
}
BENCHMARK(BM_WizardDiagramFullRedraw)->DenseRange(0, static_cast<int>(std::size(kCases)) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
