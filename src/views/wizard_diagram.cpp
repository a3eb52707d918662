// The Fast Configuration diagram.
#include "views/wizard_diagram.h"

#include <algorithm>
#include <cstdint>
#include <numbers>
#include <string>

#include "drawing/draw.h"
#include "model/routing.h"
#include "ui/text.h"
#include "views/diagram_paint.h"

namespace norvia {

namespace {

using namespace diagram;

// Alpha of an input that no channel uses, and of the setting texts of a
// channel that keeps the routing setup's settings.
constexpr double kFadeInput = 0.3;
constexpr double kFadeSettings = 0.4;

constexpr double kDotRadius = 5;

// The input and output symbols' boxes, and the smallest size their labels
// may shrink to before they are shortened.
constexpr double kInputX = 40.5, kInputWidth = 45;
constexpr double kOutputX = 495.5, kOutputWidth = 50;
constexpr double kSmallestLabel = 10;

void dot(const context& cr, double x, double y, double alpha) {
  source(cr, kDarkGrey, alpha);
  cr->arc(x, y, kDotRadius, 0, 2 * std::numbers::pi);
  cr->fill();
}

// A device type code as the model whose tables and layout it selects: the
// route tables read any code but 2 and 4 as the bass system, and so does
// the diagram, which then never draws more rows than the state holds.
int model_of(int type) { return type == kRK856 || type == kRK614 ? type : kQSB61; }

int channels_of(int model) { return model == kRK856 ? 4 : model == kRK614 ? 2 : 3; }

// Where the parts of the diagram sit for a model.
struct frame {
  double shift;     // the whole drawing moves down by this much
  double router_h;  // height of the router block
  double dante_y;   // top of the option card; < 0: the model has none
  // Row where a Dante route's line meets the card: just above the centre of
  // the card's output dots, which stay put whatever the input type.
  double dante_end;
};

frame frame_of(int model) {
  switch (model) {
    case kRK856:
      return {0, 235, 285.5, 271.5};
    case kRK614:
      return {47, 140, 190.5, 177.5};
    default:
      return {47, 205, -1, 0};
  }
}

double fade(std::uint16_t activity, std::uint16_t bits) { return (activity & bits) != 0 ? 1.0 : kFadeInput; }

// A heading and its underline. A heading that would run past the right edge
// of the area (the German outputs heading in a wide system font) moves left just
// enough to be read whole; its underline stays where it is.
void heading(const context& cr, const std::string& s, double x, double underline_end) {
  cr->set_font_size(14);
  Cairo::TextExtents extents;
  cr->get_text_extents(s, extents);
  const double right = kWizardDiagramWidth - 1;
  const double start = std::min(x, right - (extents.x_bearing + extents.width));
  text(cr, s, start, 20.5, 14, kDarkGrey, 1);
  line(cr, x, 26.5, underline_end, 26.5, kDarkGrey, 1);
}

// An analog input whose line leaves at row y.
void analog_input(const context& cr, double y, const char* letter, double alpha) {
  draw_in_ana(cr, kInputX, y - 12, alpha);
  text(cr, letter, 16, y + 6, 16, kBlack, alpha);
  fitted(cr, letter, 56.5, y + 6, 16, kSmallestLabel, room_inside(kInputX, kInputWidth), kBlack, alpha);
  draw_in_type_ana(cr, 107.5, y - 32, alpha);
  line(cr, 85.5, y, 155.5, y, kBlack, alpha);
  dot(cr, 150.5, y, alpha);
}

// A digital input pair whose symbol's top is y0; its lines leave at y0 + 10
// (left) and y0 + 40 (right).
void digital_pair(const context& cr, double y0, const char* left, const char* right, double label_x,
                  double connector_x, const char* connector, double alpha) {
  draw_in_digi(cr, kInputX, y0, alpha);
  const text_room room = room_inside(kInputX, kInputWidth);
  fitted(cr, left, label_x, y0 + 18, 16, kSmallestLabel, room, kBlack, alpha);
  fitted(cr, right, label_x, y0 + 44, 16, kSmallestLabel, room, kBlack, alpha);
  text(cr, connector, connector_x, y0 + 31, 16, kBlack, alpha);
  draw_in_type_digi(cr, 107.5, y0 - 22, alpha);
  for (double y : {y0 + 10, y0 + 40}) {
    line(cr, 85.5, y, 155.5, y, kBlack, alpha);
    dot(cr, 150.5, y, alpha);
  }
}

// The inputs the wizard's input type uses. With the option card there are
// none: every route then comes from the card.
void inputs(const context& cr, int model, int input_type, std::uint16_t act) {
  if (model == kQSB61) {
    // The bass system shows its inputs at full strength whatever the routes.
    if (input_type == kInputAnalog) {
      analog_input(cr, 70.5, "A", 1);
      analog_input(cr, 130.5, "B", 1);
      text(cr, "A", 15.5, 76.5, 16, kBlack, 1);
    } else {
      digital_pair(cr, 60.5, "L", "R", 56.5, 15.5, "A", 1);
    }
    return;
  }
  if (input_type == kInputAnalog) {
    static const char* const letters[4] = {"A", "B", "C", "D"};
    for (int i = 0; i < channels_of(model); ++i)
      analog_input(cr, 70.5 + 60 * i, letters[i], fade(act, static_cast<std::uint16_t>(kSrcA << i)));
  } else if (input_type == kInputDigital) {
    digital_pair(cr, 60.5, "d1 L", "d1 R", 45.5, 16, "A", fade(act, kSrcD1L | kSrcD1R));
    if (model == kRK856) digital_pair(cr, 130.5, "d2 L", "d2 R", 45.5, 16, "B", fade(act, kSrcD2L | kSrcD2R));
  }
}

// What a row says about the source of the channel's settings.
struct settings_text {
  std::string first;
  std::string second;
  double alpha;
};

settings_text settings_of(const preset_record& record, const wizard_diagram_state& state, int model, int ch) {
  static const char* const kConfiguration = "Konfiguration";  // the same in both languages
  if (model == kQSB61 && ch == 0) return {"QSB61", kConfiguration, 1};
  const wizard_row& row = state.rows[static_cast<std::size_t>(ch)];
  if (row.importing) return {row.source, kConfiguration, 1};
  return {"Routing Setup", name_text(record.channel[ch].name, kChannelNameSize - 1, true), kFadeSettings};
}

// The setting texts sit between the row's router line (ends at 315.5) and
// its amplifier line (starts at 432.5). A long speaker name is set smaller,
// down to 10, and one that is too long even then ends in an ellipsis after
// its last whole word, so that no name runs over the amplifier symbol.
void settings_line(const context& cr, const std::string& s, double y, double alpha) {
  constexpr double kX = 325.5, kRight = 430.5, kSize = 14, kSmallest = 10;
  fitted(cr, s, kX, y, kSize, kSmallest, {kX, kRight}, kBlack, alpha);
}

void output_row(const context& cr, const preset_record& record, const wizard_diagram_state& state, int model,
                const frame& f, int mode, double base, double offset, int ch) {
  const double y = base + 60 * ch;
  const double row = y + offset;  // where the row's boxes, texts and dot are

  int active[kSources] = {};
  double coord[kSources] = {};
  get_route_coord(mode, record.channel[ch].route, model, 1, active, coord);

  // Every line runs from the row's dot to where its source leaves the
  // inputs (or the option card), also for a source of another kind than the
  // input type: a "C always" route under "Digital" still reaches C's row.
  cr->set_antialias(Cairo::ANTIALIAS_NONE);
  cr->set_line_width(1);
  const double from = row - 0.5;
  for (int i = 0; i < 4; ++i)
    if (active[i] != 0) line(cr, 285.5, from, 155.5, base + coord[i], kRouteAnalog, 1);
  for (int i = 4; i < 8; ++i)
    if (active[i] != 0) line(cr, 285.5, from, 155.5, base + coord[i], kRouteDigital, 1);
  if (f.dante_y > 0)
    for (int i = 8; i < kSources; ++i)
      if (active[i] != 0) line(cr, 285.5, from, 165.5 + coord[i], f.dante_end, kRouteDante, 1);

  cr->set_antialias(Cairo::ANTIALIAS_DEFAULT);
  cr->set_line_width(2);

  static const char* const amp_letters[4] = {"A", "B", "C", "D"};
  static const char* const qsb_letters[3] = {"Su", "A", "B"};
  const char* letter = model == kQSB61 ? qsb_letters[ch] : amp_letters[ch];
  const rect_size box = {50, 25, 1};
  const rgba green = {kOutputGreen.r, kOutputGreen.g, kOutputGreen.b, 1};
  const rgba border = {0, 0, 0, 1};
  draw_pattern_rect(cr, &box, kOutputX, row - 12, green, border);
  fitted(cr, letter, model == kQSB61 && ch == 0 ? 502.5 : 513.5, row + 6, 16, kSmallestLabel,
         room_inside(kOutputX, kOutputWidth), kBlack, 1);

  line(cr, 290.5, row, 315.5, row, kBlack, 1);

  const settings_text settings = settings_of(record, state, model, ch);
  settings_line(cr, settings.first, row - 5, settings.alpha);
  settings_line(cr, settings.second, row + 13, settings.alpha);

  line(cr, 432.5, row, 495.5, row, kBlack, 1);
  const rgba black = {0, 0, 0, 1};
  draw_amp_rgb(cr, 453.5, row, 30, 30, black);
  dot(cr, 290.5, row, 1);
}

}  // namespace

std::uint16_t wizard_route_activity(const preset_record& record, const wizard_diagram_state& state) {
  const int model = model_of(state.type);
  return source_activity(record, model, wizard_input_mode(model, state.input_type));
}

void draw_wizard_channels(const Cairo::RefPtr<Cairo::Context>& cr, const preset_record& record,
                                    const wizard_diagram_state& state) {
  const int model = model_of(state.type);
  // The bass system has no option card; its combo has only two entries.
  const int input_type = model == kQSB61 && state.input_type == kInputDante ? kInputDigital : state.input_type;
  const int mode = wizard_input_mode(model, input_type);
  const frame f = frame_of(model);

  const std::uint16_t act = wizard_route_activity(record, state);

  cr->save();
  cr->select_font_face("sans-serif", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_BOLD);
  cr->set_antialias(Cairo::ANTIALIAS_DEFAULT);
  cr->set_line_width(2);
  cr->translate(0, f.shift);

  const rect_size router = {140, f.router_h, 1};
  const rgba grey = {0.5, 0.5, 0.5, 1};
  const rgba border = {0, 0, 0, 1};
  draw_pattern_rect(cr, &router, 150.5, 40.5, grey, border);
  if (f.dante_y > 0 && (act & kSrcOption) != 0) draw_dante(cr, 155.5, f.dante_y, 1);

  // The headings' places and underlines are laid out for the German and the
  // English texts.
  const bool german = txt_language == 1;
  heading(cr, "Router", 196.5, 246.5);
  heading(cr, _("Inputs"), 18.5, german ? 84.5 : 63.5);

  inputs(cr, model, input_type, act);

  const bool analog = input_type == kInputAnalog;
  const double base = analog ? 70.5 : 85.5;
  const double offset = analog ? 0 : -15;
  for (int ch = 0; ch < channels_of(model); ++ch) output_row(cr, record, state, model, f, mode, base, offset, ch);

  cr->set_antialias(Cairo::ANTIALIAS_DEFAULT);
  cr->set_line_width(2);
  heading(cr, _("Outputs"), german ? 483.5 : 492.5, german ? 553.5 : 549.5);
  cr->restore();
}

}  // namespace norvia
