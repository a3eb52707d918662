// The Fast Configuration diagram: pixels where the drawing puts its parts
// for every model and input type (inputs and their fading, router, option
// card, output rows), route lines from each output's dot to its source, the
// setting texts of each row, the headings in both languages, the input mode
// handed to the editor, and the diagram in a real drawing area in the main
// loop.
#include <gtest/gtest.h>

#include <cairomm/context.h>
#include <gtkmm.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "drawing/fit_text.h"
#include "harness.h"
#include "model/preset.h"
#include "model/routing.h"
#include "ui_test_support.h"
#include "ui/text.h"
#include "views/display_state.h"
#include "views/wizard_diagram.h"

namespace norvia {
namespace {

using test::argb_at;
using test::max_alpha;
using test::pixel;
using test::Surface;

preset_record default_record(int type) {
  preset_record r{};
  if (type == kQSB61)
    Create_Default_Preset_Qsb(&r);
  else
    Create_Default_Preset(&r);
  return r;
}

void set_routes(preset_record& r, const std::vector<int>& routes) {
  for (std::size_t ch = 0; ch < routes.size(); ++ch) r.channel[ch].route = static_cast<std::uint8_t>(routes[ch]);
}

void set_name(preset_record& r, int ch, const char* name9) {
  std::memset(r.channel[ch].name, ' ', kChannelNameSize - 1);
  std::memcpy(r.channel[ch].name, name9, std::strlen(name9));
  r.channel[ch].name[kChannelNameSize - 1] = '\0';
}

// The diagram on a transparent surface as large as the wizard's area.
Surface draw(const preset_record& record, const wizard_diagram_state& state) {
  Surface surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWizardDiagramWidth, kWizardDiagramHeight);
  draw_wizard_channels(Cairo::Context::create(surface), record, state);
  return surface;
}

// Opaque line colours.
constexpr pixel kAnalogLine = {255, 204, 153, 255};
constexpr pixel kDigitalLine = {128, 230, 255, 255};
constexpr pixel kDanteLine = {77, 92, 110, 255};

bool is(const pixel& p, pixel c) {
  return p.a == c.a && std::abs(p.r - c.r) <= 3 && std::abs(p.g - c.g) <= 3 && std::abs(p.b - c.b) <= 3;
}

// Whether a line of colour c runs from (x0, y0) to (x1, y1): at five points
// along it, a pixel within one of the point has the colour.
bool line_drawn(const Surface& s, double x0, double y0, double x1, double y1, pixel c) {
  for (double t : {0.1, 0.3, 0.5, 0.7, 0.9}) {
    const int x = static_cast<int>(std::floor(x0 + t * (x1 - x0)));
    const int y = static_cast<int>(std::floor(y0 + t * (y1 - y0)));
    bool found = false;
    for (int dy = -1; dy <= 1 && !found; ++dy)
      for (int dx = -1; dx <= 1 && !found; ++dx) found = is(argb_at(s, x + dx, y + dy), c);
    if (!found) return false;
  }
  return true;
}

int pixels_of(const Surface& s, int x0, int y0, int x1, int y1, pixel c) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += is(argb_at(s, x, y), c) ? 1 : 0;
  return n;
}

// How far the drawing's alpha differs from `text` alone, drawn in the
// diagram's face at (x, y + shift) with `alpha`, over the text's ink box
// and one pixel around it. Small means the drawing shows that text there.
// With fit_right, the text is fitted between x and that column by the
// diagrams' fitting rule, as the diagram sets the setting texts.
int text_difference(const Surface& s, const std::string& text, double x, double y, double size, double alpha,
                    double shift = 0, double fit_right = 0) {
  Surface ref = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWizardDiagramWidth, kWizardDiagramHeight);
  auto cr = Cairo::Context::create(ref);
  cr->translate(0, shift);
  cr->select_font_face("sans-serif", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_BOLD);
  cr->set_font_size(size);
  cr->set_source_rgba(0, 0, 0, 1);
  if (fit_right > 0) {
    const fitted_text f = fit_text(cr, text, x, size, 10, {x, fit_right});
    EXPECT_FALSE(f.shortened) << "\"" << text << "\" is not shown whole";
    x = f.x;
  }
  Cairo::TextExtents e;
  cr->get_text_extents(text, e);
  cr->move_to(x, y);
  cr->show_text(text);
  const int x0 = static_cast<int>(x + e.x_bearing) - 1, x1 = static_cast<int>(x + e.x_bearing + e.width) + 1;
  const int y0 = static_cast<int>(y + shift + e.y_bearing) - 1;
  const int y1 = static_cast<int>(y + shift + e.y_bearing + e.height) + 1;
  EXPECT_GT(max_alpha(ref, x0, y0, x1, y1), 200) << "the reference of \"" << text << "\" has no ink";
  int worst = 0;
  for (int py = std::max(0, y0); py <= std::min(kWizardDiagramHeight - 1, y1); ++py)
    for (int px = std::max(0, x0); px <= std::min(kWizardDiagramWidth - 1, x1); ++px)
      worst = std::max(worst, std::abs(argb_at(s, px, py).a -
                                       static_cast<int>(std::lround(argb_at(ref, px, py).a * alpha))));
  return worst;
}

// ---- frame, inputs and rows per model and input type ----------------------------------

// What is expected at one point of the drawing.
enum class look { clear, analog_box, digital_box, grey, green, slate };

struct probe {
  int x, y;  // before the model's shift
  look what;
  int alpha = 255;
};

struct layout_case {
  const char* name;
  int type;
  int input_type;
  std::vector<int> routes;  // as the basis setup has them
  bool convert;             // the wizard converted them for the option card
  int mode;                 // input mode handed to the editor
  std::uint16_t activity;
  int shift;
  double router_h;
  bool dante;
  std::vector<probe> inputs;
};

void PrintTo(const layout_case& c, std::ostream* os) { *os << c.name; }

void expect_look(const Surface& s, const probe& p, int shift, const std::string& what) {
  const pixel px = argb_at(s, p.x, p.y + shift);
  const std::string at = what + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
  if (p.what == look::clear) {
    EXPECT_EQ(px.a, 0) << at << " should be empty";
    return;
  }
  EXPECT_NEAR(px.a, p.alpha, 2) << at;
  switch (p.what) {
    case look::analog_box:
      EXPECT_GT(px.r - px.b, 20 * p.alpha / 255) << at << " should be the analog input's orange";
      break;
    case look::digital_box:
      EXPECT_GT(px.b - px.r, 100 * p.alpha / 255) << at << " should be the digital input's blue";
      break;
    case look::grey:
      EXPECT_LE(std::max({std::abs(px.r - px.g), std::abs(px.g - px.b)}), 2) << at << " should be grey";
      break;
    case look::green:
      EXPECT_GT(px.g - px.r, 20) << at << " should be green";
      EXPECT_GT(px.g - px.b, 20) << at << " should be green";
      break;
    case look::slate:
      EXPECT_GT(px.b - px.r, 15) << at << " should be the option card's slate";
      break;
    case look::clear:
      break;
  }
}

// A faded box shows alpha 0.3 over its own shadow at 0.3: 0.3 + 0.3 x 0.7.
constexpr int kFadedBox = 131;

// Analog input symbols at rows 70.5 + 60 i; digital pairs with tops 60.5 and 130.5.
probe analog_at(double row, int alpha = 255) { return {82, static_cast<int>(row) - 9, look::analog_box, alpha}; }
probe digital_at(double top, int alpha = 255) { return {82, static_cast<int>(top) + 3, look::digital_box, alpha}; }
probe nothing_at(int x, int y) { return {x, y, look::clear}; }

class WizardLayout : public ::testing::TestWithParam<layout_case> {};

TEST_P(WizardLayout, InputsRouterCardAndOutputRows) {
  const layout_case& c = GetParam();
  preset_record record = default_record(c.type);
  set_routes(record, c.routes);
  if (c.convert) dante_convert(&record, c.type);
  wizard_diagram_state state;
  state.type = c.type;
  state.input_type = c.input_type;
  const Surface s = draw(record, state);

  EXPECT_EQ(wizard_route_activity(record, state), c.activity);
  EXPECT_EQ(wizard_input_mode(c.type, c.input_type), c.mode) << "the mode the diagram looks the routes up in";

  for (const probe& p : c.inputs) expect_look(s, p, c.shift, "input");

  // The router block from row 40.5 down by its height.
  const int bottom = static_cast<int>(40.5 + c.router_h + c.shift);
  expect_look(s, {270, 44, look::grey}, c.shift, "router top");
  expect_look(s, {270, 36, look::clear}, c.shift, "above the router");
  EXPECT_EQ(argb_at(s, 270, bottom - 3).a, 255) << "router bottom";
  EXPECT_EQ(argb_at(s, 270, bottom + 8).a, 0) << "below the router";

  // The option card, under the router on the amplifiers only when in use.
  const int card_top = c.type == kRK856 ? 285 : 190;
  if (c.dante)
    expect_look(s, {115, card_top + 6, look::slate}, c.shift, "option card");
  else if (c.type != kQSB61)
    expect_look(s, nothing_at(115, card_top + 6), c.shift, "no option card");

  // One output box per channel. Whatever the input type, the rows sit at
  // 70.5 + 60 ch: with digital and option-card inputs the routing's base
  // line is 15 pixels lower and the rows are drawn 15 pixels higher.
  const int channels = c.type == kRK856 ? 4 : c.type == kRK614 ? 2 : 3;
  for (int ch = 0; ch < 4; ++ch) {
    const int row = static_cast<int>(70.5 + 60 * ch);
    if (ch < channels) {
      expect_look(s, {541, row + 9, look::green}, c.shift, "output box " + std::to_string(ch));
      expect_look(s, nothing_at(541, row - 17), c.shift, "above output box " + std::to_string(ch));
    } else if (row + 9 + c.shift < kWizardDiagramHeight) {
      expect_look(s, nothing_at(541, row + 9), c.shift, "no output box " + std::to_string(ch));
    }
  }
}

const layout_case kLayouts[] = {
    {"RK856_Analog_UnusedInputsFaded", kRK856, kInputAnalog, {0, 1, 6, 0}, false, 0, kSrcA | kSrcB, 0, 235, false,
     {analog_at(70.5), analog_at(130.5), analog_at(190.5, kFadedBox), analog_at(250.5, kFadedBox)}},
    {"RK856_Digital_BothPairsUsed", kRK856, kInputDigital, {0, 3, 4, 10}, false, 3, 0x0F4, 0, 235, false,
     // No analog symbol at C's row although "C always" uses C.
     {digital_at(60.5), digital_at(130.5), nothing_at(82, 200), nothing_at(82, 250)}},
    {"RK856_Digital_Pair2Unused", kRK856, kInputDigital, {0, 0, 0, 0}, false, 3, kSrcD1L, 0, 235, false,
     {digital_at(60.5), digital_at(130.5, kFadedBox)}},
    {"RK856_Dante_ConvertedRoutes", kRK856, kInputDante, {0, 1, 2, 3}, true, 3, kSrcOption, 0, 235, true,
     {nothing_at(82, 62), nothing_at(82, 75), nothing_at(82, 122), nothing_at(82, 182), nothing_at(82, 242)}},
    {"RK856_Analog_OptionRoutesShowTheCard", kRK856, kInputAnalog, {13, 17, 13, 13}, false, 0, kSrcO1 | kSrcO2, 0, 235,
     true, {analog_at(70.5, kFadedBox), analog_at(250.5, kFadedBox)}},
    {"RK614_Analog_Shifted", kRK614, kInputAnalog, {0, 0}, false, 0, kSrcA, 47, 140, false,
     {analog_at(70.5), analog_at(130.5, kFadedBox), nothing_at(82, 182)}},
    {"RK614_Digital_OnePair", kRK614, kInputDigital, {1, 2}, false, 1, kSrcD1R | kSrcB, 47, 140, false,
     {digital_at(60.5), nothing_at(82, 133)}},
    {"RK614_Dante_CardUnderTheShorterRouter", kRK614, kInputDante, {0, 1}, true, 1, kSrcO1 | kSrcO2, 47, 140, true,
     {nothing_at(82, 62), nothing_at(82, 122)}},
    {"QSB61_Analog_BothInputsFull", kQSB61, kInputAnalog, {0, 0, 0}, false, 2, kSrcA, 47, 205, false,
     {analog_at(70.5), analog_at(130.5)}},
    {"QSB61_Digital_OnePairFull", kQSB61, kInputDigital, {3, 3, 3}, false, 5, kSrcB, 47, 205, false,
     {digital_at(60.5), nothing_at(82, 122)}},
};

INSTANTIATE_TEST_SUITE_P(ModelsAndInputTypes, WizardLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- route lines ----------------------------------------------------------------------

TEST(WizardRouteLines, DigitalCAlwaysRunsOrangeToCsRowWithoutAnInput) {
  preset_record record = default_record(kRK856);
  set_routes(record, {0, 2, 4, 3});  // d1(L), d1(R), C always, d2(R)
  wizard_diagram_state state;
  state.input_type = kInputDigital;
  const Surface s = draw(record, state);
  // Base line 85.5; C is 120 below it. Channel C's dot is at 190.5.
  EXPECT_TRUE(line_drawn(s, 285.5, 190, 155.5, 205.5, kAnalogLine));
  EXPECT_TRUE(line_drawn(s, 285.5, 70, 155.5, 70.5, kDigitalLine)) << "A from d1 L";
  EXPECT_TRUE(line_drawn(s, 285.5, 130, 155.5, 100.5, kDigitalLine)) << "B from d1 R";
  EXPECT_TRUE(line_drawn(s, 285.5, 250, 155.5, 169.5, kDigitalLine)) << "D from d2 R";
  // C's symbol would sit at (40.5, 193.5), 45 x 25; pair 2 ends above it.
  EXPECT_EQ(max_alpha(s, 35, 188, 90, 222), 0) << "no analog input symbol at C";
}

TEST(WizardRouteLines, AnalogLinesJoinEachRowToItsInputs) {
  preset_record record = default_record(kRK856);
  set_routes(record, {6, 1, 8, 3});  // A+B, B, C+D always, D
  wizard_diagram_state state;
  const Surface s = draw(record, state);
  EXPECT_TRUE(line_drawn(s, 285.5, 70, 155.5, 70.5, kAnalogLine));
  EXPECT_TRUE(line_drawn(s, 285.5, 70, 155.5, 130.5, kAnalogLine));
  EXPECT_TRUE(line_drawn(s, 285.5, 190, 155.5, 190.5, kAnalogLine));
  EXPECT_TRUE(line_drawn(s, 285.5, 190, 155.5, 250.5, kAnalogLine));
  EXPECT_FALSE(line_drawn(s, 285.5, 130, 155.5, 70.5, kAnalogLine)) << "B does not take A";
}

struct dante_case {
  const char* name;
  int type;
  int input_type;
  std::vector<int> routes;  // before the conversion
};

void PrintTo(const dante_case& c, std::ostream* os) { *os << c.name; }

class WizardDanteLines : public ::testing::TestWithParam<dante_case> {};

// Slate lines from every output's dot to the card's dot of its channel;
// also when a setup of option-card routes is shown under "Analog", where
// the rows and the card stay where they are.
TEST_P(WizardDanteLines, FromEveryOutputDotToTheCard) {
  const dante_case& c = GetParam();
  preset_record record = default_record(c.type);
  set_routes(record, c.routes);
  dante_convert(&record, c.type);
  wizard_diagram_state state;
  state.type = c.type;
  state.input_type = c.input_type;
  const Surface s = draw(record, state);
  const double shift = c.type == kRK614 ? 47 : 0;
  const double end = (c.type == kRK856 ? 271.5 : 177.5) + shift;
  int lines = 0;
  for (int ch = 0; ch < c.type; ++ch) {
    const std::uint16_t mask = route_mask(c.type, 0, record.channel[ch].route);
    for (int k = 0; k < 4; ++k) {
      if ((mask & (kSrcO1 << k)) == 0) continue;
      ++lines;
      EXPECT_TRUE(line_drawn(s, 285.5, 70 + 60 * ch + shift, 165.5 + 25 * k, end, kDanteLine))
          << "channel " << ch << " from O" << k + 1;
    }
  }
  EXPECT_EQ(lines, c.type) << "every case has one card channel per output";
  EXPECT_EQ(pixels_of(s, 150, 30, 290, 300, kAnalogLine) + pixels_of(s, 150, 30, 290, 300, kDigitalLine), 0);
}

const dante_case kDanteCases[] = {
    {"RK856_Dante", kRK856, kInputDante, {0, 1, 2, 3}},
    {"RK856_AnalogWithOptionRoutes", kRK856, kInputAnalog, {0, 1, 2, 3}},
    {"RK614_Dante", kRK614, kInputDante, {0, 1}},
    {"RK614_DigitalWithOptionRoutes", kRK614, kInputDigital, {0, 1}},
};

INSTANTIATE_TEST_SUITE_P(Cases, WizardDanteLines, ::testing::ValuesIn(kDanteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- setting texts --------------------------------------------------------------------

// The setting texts start at 325.5 and end before the amplifier's line at
// 432.5; in a wide face "Routing Setup" and "Konfiguration" are set a
// little smaller than 14 to fit.
int setting_difference(const Surface& s, const std::string& text, double y, double alpha, double shift = 0) {
  return text_difference(s, text, 325.5, y, 14, alpha, shift, 430.5);
}

TEST(WizardSettings, NonImportingRowFadedImportingRowFull) {
  preset_record record = default_record(kRK856);
  set_name(record, 0, "Left Top");
  set_name(record, 1, "Right Top");
  wizard_diagram_state state;
  state.rows[1].importing = true;
  state.rows[1].source = "Sub 18";
  state.rows[2].importing = false;
  state.rows[2].source = "ignored";
  const Surface s = draw(record, state);

  // Row 0 keeps the routing setup's settings: both texts at alpha 0.4.
  EXPECT_LE(setting_difference(s, "Routing Setup", 65.5, 0.4), 2);
  EXPECT_LE(setting_difference(s, "Left Top", 83.5, 0.4), 2);
  // Row 1 imports: the speaker's name and "Konfiguration", at full alpha.
  EXPECT_LE(setting_difference(s, "Sub 18", 125.5, 1), 2);
  EXPECT_LE(setting_difference(s, "Konfiguration", 143.5, 1), 2);
  EXPECT_GT(setting_difference(s, "Right Top", 143.5, 1), 100) << "the record's name is not shown";
  // Row 2's source is ignored while its box is off.
  EXPECT_LE(setting_difference(s, "Routing Setup", 185.5, 0.4), 2);
}

TEST(WizardSettings, DigitalRowsKeepTheirTextsBesideTheirBoxes) {
  preset_record record = default_record(kRK856);
  set_name(record, 3, "Sub");
  wizard_diagram_state state;
  state.input_type = kInputDigital;
  const Surface s = draw(record, state);
  EXPECT_LE(setting_difference(s, "Routing Setup", 245.5, 0.4), 2);
  EXPECT_LE(setting_difference(s, "Sub", 263.5, 0.4), 2);
}

TEST(WizardSettings, BassSystemSubRowReadsQsb61AndTheLettersSuAB) {
  preset_record record = default_record(kQSB61);
  wizard_diagram_state state;
  state.type = kQSB61;
  state.rows[0].importing = true;  // the Sub channel has no import frame
  state.rows[0].source = "Top 12";
  state.rows[2].importing = true;
  state.rows[2].source = "Top 12";
  const Surface s = draw(record, state);
  EXPECT_LE(setting_difference(s, "QSB61", 65.5, 1, 47), 2);
  EXPECT_LE(setting_difference(s, "Konfiguration", 83.5, 1, 47), 2);
  EXPECT_LE(setting_difference(s, "Routing Setup", 125.5, 0.4, 47), 2);
  EXPECT_LE(setting_difference(s, "Top 12", 185.5, 1, 47), 2);
  // The output letters, drawn over the boxes: compare the letters' own
  // pixels (black) by reading the darkest pixel where each letter sits.
  auto darkest = [&s](int x0, int y0, int x1, int y1) {
    int best = 255;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) best = std::min(best, argb_at(s, x, y).g);
    return best;
  };
  EXPECT_LT(darkest(503, 63 + 47, 509, 75 + 47), 40) << "\"Su\" starts at 502.5";
  EXPECT_GT(darkest(503, 123 + 47, 509, 135 + 47), 120) << "\"A\" starts at 513.5";
  EXPECT_LT(darkest(514, 123 + 47, 524, 135 + 47), 40);
}

TEST(WizardSettings, LongSpeakerNameStaysClearOfTheAmplifier) {
  preset_record record = default_record(kRK856);
  wizard_diagram_state state;
  state.rows[0].importing = true;
  state.rows[0].source = "Fullrange Top 15 inch 2w";  // longer than the library allows
  const Surface s = draw(record, state);
  // Between the texts' end and the amplifier's line only the row's line
  // at 70.5 is drawn.
  EXPECT_EQ(max_alpha(s, 431, 50, 452, 67), 0);
  EXPECT_GT(max_alpha(s, 326, 50, 430, 67), 200) << "the name is drawn";
}

// ---- headings -------------------------------------------------------------------------

struct heading_case {
  int language;
  const char* inputs;   // UTF-8
  int underline_end;    // of "Inputs"
  const char* outputs;  // UTF-8
};

void PrintTo(const heading_case& c, std::ostream* os) { *os << (c.language == 1 ? "German" : "English"); }

class WizardHeadings : public ::testing::TestWithParam<heading_case> {
 protected:
  void TearDown() override { set_language(saved_); }
  int saved_ = txt_language;
};

TEST_P(WizardHeadings, FollowTheLanguageAndStayInside) {
  const heading_case& c = GetParam();
  set_language(c.language);
  const Surface s = draw(default_record(kRK856), wizard_diagram_state{});
  EXPECT_LE(text_difference(s, "Router", 196.5, 20.5, 14, 1), 2);
  EXPECT_LE(text_difference(s, c.inputs, 18.5, 20.5, 14, 1), 2);
  // Underlines at 26.5: "Router" from 196.5 to 246.5, "Inputs" to its end.
  EXPECT_EQ(argb_at(s, 245, 26).a, 255);
  EXPECT_EQ(argb_at(s, 248, 26).a, 0);
  EXPECT_EQ(argb_at(s, c.underline_end - 2, 26).a, 255);
  EXPECT_EQ(argb_at(s, c.underline_end + 2, 26).a, 0);
  EXPECT_EQ(argb_at(s, 548, 26).a, 255) << "the outputs underline";

  // The outputs heading is read whole: its ink is as wide as the text's and
  // ends inside the area.
  Surface ref = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 10, 10);
  auto cr = Cairo::Context::create(ref);
  cr->select_font_face("sans-serif", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_BOLD);
  cr->set_font_size(14);
  Cairo::TextExtents e;
  cr->get_text_extents(c.outputs, e);
  int first = -1, last = -1;
  for (int x = 440; x < kWizardDiagramWidth; ++x)
    if (max_alpha(s, x, 4, x, 24) > 60) {
      if (first < 0) first = x;
      last = x;
    }
  ASSERT_GE(first, 0);
  EXPECT_LT(last, kWizardDiagramWidth - 1);
  EXPECT_NEAR(last - first + 1, e.width, 2.5);
}

INSTANTIATE_TEST_SUITE_P(Languages, WizardHeadings,
                         ::testing::Values(heading_case{0, "Inputs", 63, "Outputs"},
                                           heading_case{1, "Eing\xc3\xa4nge", 84, "Ausg\xc3\xa4nge"}),
                         [](const auto& info) { return info.param.language == 1 ? "German" : "English"; });

// ---- activity and input mode ----------------------------------------------------------

TEST(WizardActivity, UnionOfTheChannelsUnderTheInputTypesMode) {
  preset_record record = default_record(kRK856);
  set_routes(record, {10, 6, 0, 0});  // A+B+C+D / d1+d2 in mode 3; A+B / d1 L+R
  record.channel[3].route = 2;        // ... and C / d1 R
  wizard_diagram_state state;
  state.input_type = kInputAnalog;
  EXPECT_EQ(wizard_route_activity(record, state), 0x00F);
  state.input_type = kInputDigital;
  EXPECT_EQ(wizard_route_activity(record, state), 0x0F0);
  // Channels past the model's count do not count: on the RK614 only A and B.
  state.type = kRK614;
  state.input_type = kInputAnalog;
  set_routes(record, {0, 0, 1, 1});
  EXPECT_EQ(wizard_route_activity(record, state), kSrcA);
}

// ---- in a real drawing area -----------------------------------------------------------

// The diagram as the wizard places it: a 555 x 330 drawing area whose draw
// signal gathers the state from an input-type combo and an "import" box,
// both changed as a user changes them, each change queueing a redraw. The
// pixels are those GTK painted for the window in that draw: other windows
// on the same X server (tests running beside this one) may cover the
// window on screen, so the screen itself is not read.
class WizardDiagramArea : public ::testing::Test {
 protected:
  void SetUp() override {
    record_ = default_record(kRK856);
    set_routes(record_, {0, 2, 4, 3});
    set_name(record_, 1, "Mid");
    for (const char* entry : {"Analog", "Digital", "Dante Option"}) input_.append(entry);
    input_.set_active(0);
    area_.set_size_request(kWizardDiagramWidth, kWizardDiagramHeight);
    area_.signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>& cr) {
      wizard_diagram_state state;
      state.type = kRK856;
      state.input_type = input_.get_active_row_number();
      state.rows[1].importing = import_.get_active();
      state.rows[1].source = "Sub 18";
      draw_wizard_channels(cr, record_, state);
      // A draw may repaint part of the area only (an expose); keep the
      // draws that repaint all of it.
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      cr->get_clip_extents(x0, y0, x1, y1);
      if (x0 <= 0 && y0 <= 0 && x1 >= kWizardDiagramWidth && y1 >= kWizardDiagramHeight) {
        drawn_ = {state.input_type, state.rows[1].importing};
        shown_ = copy_of_paint(cr);
      }
      return false;
    });
    input_.signal_changed().connect([this] { area_.queue_draw(); });
    import_.signal_toggled().connect([this] { area_.queue_draw(); });
    box_.pack_start(input_, Gtk::PACK_SHRINK);
    box_.pack_start(import_, Gtk::PACK_SHRINK);
    box_.pack_start(area_, Gtk::PACK_SHRINK);
    window_.add(box_);
    window_.show_all();
    wait_for_draw(0, false);
  }

  // The area's part of the surface GTK paints the window into, window
  // background included.
  static Surface copy_of_paint(const Cairo::RefPtr<Cairo::Context>& cr) {
    double x = 0, y = 0;
    cr->user_to_device(x, y);
    Surface copy = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWizardDiagramWidth, kWizardDiagramHeight);
    auto to = Cairo::Context::create(copy);
    to->set_source(cr->get_target(), -x, -y);
    to->paint();
    return copy;
  }

  // Runs the main loop until the whole area has been drawn with this input
  // type and import box. The redraw a change queues waits for the next
  // frame of the window's frame clock, which is a timer, not an event.
  void wait_for_draw(int input_type, bool importing) {
    const std::pair<int, bool> wanted = {input_type, importing};
    for (int i = 0; i < 400 && drawn_ != wanted; ++i) {
      test::pump();
      if (drawn_ != wanted) Glib::usleep(5000);
    }
    ASSERT_EQ(drawn_, wanted) << "the area was not drawn with the widgets' state";
  }

  int darkest(int x0, int y0, int x1, int y1) const {
    int best = 255;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const pixel p = argb_at(shown_, x, y);
        EXPECT_EQ(p.a, 255) << "the window is painted opaque";
        best = std::min({best, p.r, p.g, p.b});
      }
    return best;
  }

  bool blue(int x, int y) const {
    const pixel p = argb_at(shown_, x, y);
    return p.b - p.r > 100;
  }

  preset_record record_{};
  Gtk::Window window_;
  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL};
  Gtk::ComboBoxText input_;
  Gtk::CheckButton import_{"import"};
  Gtk::DrawingArea area_;
  std::pair<int, bool> drawn_ = {-1, false};
  Surface shown_;
};

TEST_F(WizardDiagramArea, FollowsTheInputTypeAndTheImportBox) {
  EXPECT_FALSE(blue(82, 63)) << "analog input A, not a digital pair";
  // Row B's first setting text: faded "Routing Setup" (no pixel near black).
  EXPECT_GT(darkest(326, 115, 420, 128), 90);

  input_.set_active(1);  // "Digital"
  wait_for_draw(1, false);
  EXPECT_TRUE(blue(82, 63)) << "digital pair 1";
  EXPECT_TRUE(blue(82, 133)) << "digital pair 2";

  import_.clicked();
  wait_for_draw(1, true);
  EXPECT_LT(darkest(326, 115, 420, 128), 30) << "\"Sub 18\" at full strength";
  EXPECT_TRUE(import_.get_active());
}

}  // namespace
}  // namespace norvia
