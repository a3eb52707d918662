// What the editor computes when it opens a preset equals what nvp response
// prints for the file: the same curves, from the same function.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "cli/nvp.h"
#include "dynamics_fixture.h"
#include "filters/geometry.h"
#include "filters/preset_curves.h"
#include "pages/crossover_page.h"
#include "pages/peq_page.h"

namespace norvia {
namespace {

using test::PageTest;

struct curves_case {
  const char* name;
  int type;
  void (*edit)(preset_record&);
};

void PrintTo(const curves_case& c, std::ostream* os) { *os << c.name; }

std::string number(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// The curves in the point arrays as the response views read them, in the
// rows nvp response prints.
std::string editor_curves(int type) {
  std::string text = "channel,point,freq_hz,xo_db,eq_db\n";
  for (int ch = 0; ch < type; ++ch)
    for (int x = 0; x <= 808; x += 4) {
      text += std::to_string(ch + 1) + "," + std::to_string(x) + "," + number(grid_freq(x), 3) + ",";
      double xo = 0.0;
      const channel_response& r = editor_window()->state().responses[static_cast<std::size_t>(ch)];
      if (xo_curve_db(r, x, &xo)) text += number(xo, 6);
      text += "," + number(eq_curve_db(r, x), 6) + "\n";
    }
  return text;
}

const curves_case kCases[] = {
    {"RK856_sections_on", kRK856,
     [](preset_record& r) {
       r.channel[0].xo[0] = {2, 0, {120, 120}, {7, 7}};
       r.channel[0].xo[1] = {1, 0, {2500, 2500}, {7, 7}};
       r.channel[1].peq[2] = {800, 20, -60, {0, 0}};
       r.channel[3].shelf[1].gain = 45;
     }},
    {"RK614_default", kRK614, nullptr},
    {"QSB61_sub_low_pass", kQSB61,
     [](preset_record& r) {
       r.channel[0].xo[1] = {2, 0, {90, 90}, {7, 7}};
       r.channel[1].peq[1] = {3000, 14, 40, {0, 0}};
     }},
};

class OpenCurves : public PageTest, public ::testing::WithParamInterface<curves_case> {};

TEST_P(OpenCurves, TheEditorsArraysEqualNvpResponse) {
  const curves_case& c = GetParam();
  open_file(c.type, [&](preset_record& r) {
    if (c.edit != nullptr) c.edit(r);
  });
  // Every page that computes curves is built, as a user who has looked at
  // them all leaves the editor.
  editor_window()->page<CrossoverPage>();
  editor_window()->page<PeqPage>();
  test::pump();
  const std::string editor = editor_curves(c.type);

  std::ostringstream out, err;
  ASSERT_EQ(nvp_main({"response", file_}, out, err), 0) << err.str();
  EXPECT_EQ(editor, out.str());
}

INSTANTIATE_TEST_SUITE_P(Presets, OpenCurves, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvia
