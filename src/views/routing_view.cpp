// The two routing overview diagrams and their click mapping.
#include "views/routing_view.h"

#include <algorithm>
#include <numbers>
#include <string>
#include <vector>

#include "drawing/draw.h"
#include "model/routing.h"
#include "ui/text.h"
#include "views/diagram_paint.h"

namespace norvia {

namespace {

using namespace diagram;

// The drawing areas' sizes.
constexpr int kRoutingWidth = 320, kRoutingHeight = 335;

// The smallest sizes a text may shrink to before it is shortened: letters
// and labels in the symbols, block titles, value texts and channel names
// (a name of nine of the widest letters still fits at 9).
constexpr double kSmallestLabel = 10;
constexpr double kSmallestTitle = 10;
constexpr double kSmallestValue = 7;
// These are floors for fitted(), passed along with the normal size: titles start at 14, values at
// 9, names at 12 and symbol labels at 16.
constexpr double kSmallestName = 9;

// The input and output symbols' boxes.
constexpr double kInputX = 40.5, kInputWidth = 45;
// The right edge, 530.5, also bounds the label's room; channel names start 8 pixels beyond it.
constexpr double kOutputX = 480.5, kOutputWidth = 50;

// Alpha of a faded element in each diagram.
constexpr double kFadeRouting = 0.3;
constexpr double kFadeChain = 0.2;

constexpr colour kRouterGrey = {0.5, 0.5, 0.5};
constexpr colour kLockRed = {0.8, 0, 0};
constexpr colour kCopySource = {0.31, 0.67, 0.97};
constexpr colour kCopyTargetRouting = {1.0, 0.65, 0.52};
// Copy targets have a slightly different orange in each diagram; the copy source has one blue for
// both.
constexpr colour kCopyTargetChain = {1.0, 0.65, 0.31};
constexpr colour kLockTint = {1.0, 0.39, 0.28};
constexpr colour kNameLock = {0.67, 0, 0};
constexpr colour kLightGrey = {0.9, 0.9, 0.9};

void dot(const context& cr, double x, double y, double radius, colour c, double alpha) {
  source(cr, c, alpha);
  cr->arc(x, y, radius, 0, 2 * std::numbers::pi);
  cr->fill();
}

void bold_face(const context& cr) {
  cr->select_font_face("sans-serif", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_BOLD);
}

// Every type but the QSB61 counts as an amplifier, so a new model would get locks, shelves, the
// "ALL" target and option card routes without further change.
bool amplifier(int type) { return type != kQSB61; }

// The channel that the Channel Tools choice's source or destination index names.
int copy_channel(int type, int index) { return type == kQSB61 ? index + 1 : index; }

// The Channel Tools role of channel ch for the parameter bit: 1 copy source,
// 2 copy target, 0 none (also on every other page).
int copy_role(const overview_state& s, int ch, std::uint16_t bit) {
  // Without a Channel Tools state, or with this parameter not ticked, no channel is marked.
  if (s.tools == nullptr || (s.tools->param_mask & bit) == 0) return 0;
  // The source is tested first, so with "ALL" as the destination the source channel keeps its own
  // colour and the others become targets.
  if (ch == copy_channel(s.type, s.tools->copy_src)) return 1;
  if (ch == copy_channel(s.type, s.tools->copy_dest)) return 2;
  // On the two amplifiers the destination after the last channel is "ALL".
  if (amplifier(s.type) && s.tools->copy_dest == channel_count(s.type)) return 2;
  return 0;
}

// The QSB61 never shows a lock, whatever bits its record holds.
bool locked(const overview_state& s, std::uint8_t bit) {
  return amplifier(s.type) && (s.record->lock & bit) != 0;
}

// The fallback is static because a reference is returned; a local object would be gone before the
// caller reads it.
const block_activity& activity(const overview_state& s) {
  static const block_activity none;
  return s.display != nullptr ? s.display->activity : none;
}

// The member pointer picks which table of texts to read, so one helper serves delay, level and
// dynamics. The text stays in the display state and is not copied; without a display state the
// block simply stays empty.
const char* value_text(const overview_state& s, const char (display_state::*values)[kChannels][kValueText], int ch) {
  return s.display != nullptr ? (s.display->*values)[ch] : "";
}

// ---- input routing diagram -------------------------------------------------------------

struct routing_geometry {
  double y0;  // row of the first input and of channel 0's output
  double ty;  // row of the titles
  double box_y, box_h;
  double dante_y;  // < 0: no option card
};

// Channel rows are 66 pixels apart from y0. The default case is the RK856, whose four rows start
// higher to fit: its last output lies at 60.5 + 3 * 66 = 258.5.
routing_geometry routing_geometry_of(int type) {
  switch (type) {
    case kRK614:
      return {110.5, 34.5, 55.5, 170, 235.5};
    case kQSB61:
      return {110.5, 34.5, 60.5, 210, -1};
    default:
      return {60.5, 14.5, 30.5, 247, 286.5};
  }
}

// One used source among `bits` is enough for full strength, so a shared element fades only when
// all its sources are unused.
double fade_routing(std::uint16_t activity, std::uint16_t bits) {
  return (activity & bits) != 0 ? 1.0 : kFadeRouting;
}

// y is the row of the connecting line, and the symbols are placed around it. The line runs from
// the symbol's right edge, 40.5 + 45 = 85.5, to 5 pixels inside the router box at 150.5, where the
// dot covers its end.
void analog_input(const context& cr, double y, const char* letter, std::uint16_t bit, std::uint16_t activity) {
  const double a = fade_routing(activity, bit);
  draw_in_ana(cr, kInputX, y - 12, a);
  fitted(cr, letter, 56.5, y + 6, 16, kSmallestLabel, room_inside(kInputX, kInputWidth), kBlack, a);
  draw_in_type_ana(cr, 107.5, y - 32, a);
  line(cr, 85.5, y, 155.5, y, kBlack, a);
  dot(cr, 150.5, y, 5, kDarkGrey, a);
}

// A digital pair centred on row y: sources `bits` (left, right).
void digital_pair(const context& cr, double y, const char* left, const char* right, double label_x,
                  std::uint16_t bits, std::uint16_t activity) {
  // Both sides share one alpha: if only the left source is routed, the right one is shown at full
  // strength too. The two lines run 15 pixels above and below the centre row.
  const double a = fade_routing(activity, bits);
  draw_in_digi(cr, kInputX, y - 25, a);
  const text_room room = room_inside(kInputX, kInputWidth);
  fitted(cr, left, label_x, y - 7, 16, kSmallestLabel, room, kBlack, a);
  fitted(cr, right, label_x, y + 19, 16, kSmallestLabel, room, kBlack, a);
  draw_in_type_digi(cr, 107.5, y - 47, a);
  line(cr, 85.5, y - 15, 155.5, y - 15, kBlack, a);
  line(cr, 85.5, y + 15, 155.5, y + 15, kBlack, a);
  dot(cr, 150.5, y - 15, 5, kDarkGrey, a);
  dot(cr, 150.5, y + 15, 5, kDarkGrey, a);
}

void input_rows(const context& cr, int type, int mode, double y0, std::uint16_t act) {
  if (type == kQSB61) {
    // On the QSB61 only the first input switches between analog and digital; B stays analog in
    // each mode.
    if (mode <= 2)
      analog_input(cr, y0, "A", kSrcA, act);
    else
      digital_pair(cr, y0, "L", "R", 56.5, kSrcD1L | kSrcD1R, act);
    analog_input(cr, y0 + 66, "B", kSrcB, act);
    return;
  }
  // Modes 1 and 2 each make one pair digital and mode 3 makes both. The second pair exists on the
  // RK856 alone, so mode 2 on the RK614 leaves A and B analog.
  const bool pair1 = mode == 1 || mode == 3;
  const bool pair2 = type == kRK856 && (mode == 2 || mode == 3);
  if (pair1)
    digital_pair(cr, y0, "d1 L", "d1 R", 45.5, kSrcD1L | kSrcD1R, act);
  else
    analog_input(cr, y0, "A", kSrcA, act);
  if (pair2)
    digital_pair(cr, y0 + 70, "d2 L", "d2 R", 45.5, kSrcD2L | kSrcD2R, act);
  else
    analog_input(cr, y0 + 66, "B", kSrcB, act);
  // C and D stay analog in every mode, so they keep the plain 66 pixel spacing below B.
  if (type == kRK856) {
    analog_input(cr, y0 + 132, "C", kSrcC, act);
    analog_input(cr, y0 + 198, "D", kSrcD, act);
  }
}

void connector_letters(const context& cr, int type, double y0, std::uint16_t act) {
  const bool qsb = type == kQSB61;
  // The letter stands for the connector, not the signal format: it is lit when either the analog
  // source or the digital pair on that connector is used.
  text(cr, "A", 15.5, y0 + 6, 16, kBlack, fade_routing(act, kSrcA | kSrcD1L | kSrcD1R));
  text(cr, "B", 15.5, y0 + (qsb ? 76 : 72), 16, kBlack,
       fade_routing(act, qsb ? kSrcB : (kSrcB | kSrcD2L | kSrcD2R)));
  if (type == kRK856) {
    text(cr, "C", 15.5, y0 + 138, 16, kBlack, fade_routing(act, kSrcC));
    text(cr, "D", 15.5, y0 + 204, 16, kBlack, fade_routing(act, kSrcD));
  }
}

void route_lines(const context& cr, const overview_state& s, const routing_geometry& g) {
  const int channels = channel_count(s.type);
  for (int ch = 0; ch < channels; ++ch) {
    const double yc = g.y0 + 66 * ch;
    // Route lines are slanted and need smoothing. This is set again for each channel because the
    // end of the loop switches to thick lines without smoothing for the straight output stub.
    cr->set_antialias(Cairo::ANTIALIAS_DEFAULT);
    cr->set_line_width(1);
    // Both arrays start at zero for each channel, so no route of the previous channel can carry
    // over.
    int active[kSources] = {};
    double coord[kSources] = {};
    get_route_coord(s.mode, s.record->channel[ch].route, s.type, 0, active, coord);
    // For the first eight sources coord is a row offset from y0, and the line ends at the router's
    // left edge. Sources 0 to 3 take the analog colour, 4 to 7 the digital one.
    for (int k = 0; k < 8; ++k)
      if (active[k] != 0)
        line(cr, 285.5, yc - 0.5, 155.5, g.y0 + coord[k], k < 4 ? kRouteAnalog : kRouteDigital, 1);
    if (amplifier(s.type)) {
      // Each ends 4 pixels above the centre of the card's output dot.
      const double dante_row = g.y0 + (s.type == kRK856 ? 212 : 111);
      // From source 8 on, coord is a column offset instead, because the option card's dots lie
      // side by side in one row.
      for (int k = 8; k < kSources; ++k)
        if (active[k] != 0) line(cr, 285.5, yc - 0.5, 165.5 + coord[k], dante_row, kRouteDante, 1);
    }
    cr->set_line_width(2);
    cr->set_antialias(Cairo::ANTIALIAS_NONE);
    line(cr, 290.5, yc, 320.5, yc, kBlack, 1);
    const int role = copy_role(s, ch, kCopyRouting);
    // Drawn last, the dot covers both the start of the route lines at 285.5 and that of the stub
    // at 290.5. Its colour alone shows the copy role here.
    dot(cr, 290.5, yc, 5, role == 1 ? kCopySource : role == 2 ? kCopyTargetRouting : kDarkGrey, 1);
  }
}

// ---- channel chain diagram -------------------------------------------------------------

struct chain_geometry {
  // Boxes are 40 high, so l0 is t0 + 20, the middle of the box; change both together or the
  // connecting lines leave the centre.
  double t0;  // top of channel 0's boxes
  double l0;  // row of channel 0's connecting line
  double dot_offset;
  double title_y;  // "Outputs"
};

// The l0 values equal y0 of the routing diagram for the same model, and both use a pitch of 66, so
// a channel's output point and its chain lie on the same row. The QSB61 has a single row of EQ
// dots, which the offset of 6 moves down.
chain_geometry chain_geometry_of(int type) {
  switch (type) {
    case kRK614:
      return {90.5, 110.5, 0, 34.5};
    case kQSB61:
      return {90.5, 110.5, 6, 24.5};
    default:
      return {40.5, 60.5, 0, 14.5};
  }
}

// A chain block: a flat shadowed box in its fill, a black border and its
// title, all at the block's alpha.
void chain_box(const context& cr, const overview_state& s, int ch, double x, double yt, double w,
               double alpha, std::uint16_t copy_bit, std::uint8_t lock_bit, const char* title, double title_x) {
  // A copy role outranks a lock: a locked block that is also a copy source or target shows the
  // copy colour.
  const int role = copy_role(s, ch, copy_bit);
  colour fill = {1, 1, 1};
  if (role == 1)
    fill = kCopySource;
  else if (role == 2)
    fill = kCopyTargetChain;
  else if (locked(s, lock_bit))
    fill = kLockTint;
  const rect_size size = {w, 40, 1};
  const rgba fill_col = {fill.r, fill.g, fill.b, alpha};
  const rgba border = {0, 0, 0, alpha};
  draw_rect(cr, &size, x, yt, fill_col, border);
  // The title's baseline is 16 below the top and the value's 33, so both fit in the 40 pixel box.
  fitted(cr, title, title_x, yt + 16, 14, kSmallestTitle, room_inside(x, w), kBlack, alpha);
}

// A value text in the chain block of `width` at x.
void block_value(const context& cr, const std::string& value, double box_x, double width, double x, double yt,
                 double alpha) {
  fitted(cr, value, x, yt + 33, 9, kSmallestValue, room_inside(box_x, width), kBlack, alpha);
}

void eq_dot(const context& cr, double x, double y, colour fill, double fill_alpha, double alpha) {
  // Dots have thin outlines, while the rest of the row is drawn 2 wide. The width is therefore put
  // back at the end, and callers may rely on it.
  cr->set_line_width(1);
  cr->arc(x, y, 3, 0, 2 * std::numbers::pi);
  source(cr, fill, fill_alpha);
  // The path is kept after filling so that the same circle can be outlined.
  cr->fill_preserve();
  source(cr, kBlack, alpha);
  cr->stroke();
  cr->set_line_width(2);
}

// A supplied callback takes precedence over the record, so the dots can follow switch states that
// come from elsewhere.
bool section_switch(const overview_state& s, int ch, int section) {
  return s.section_on ? s.section_on(ch, section) : eq_section_on(*s.record, s.type, ch, section);
}

void eq_dots(const context& cr, const overview_state& s, int ch, double yt, double offset, double alpha) {
  const double row1 = yt + offset + 25;
  const double row2 = yt + offset + 34;
  auto plain = [&](int section, double x, double y) {
    eq_dot(cr, x, y, section_switch(s, ch, section) ? kBlack : kLightGrey, alpha, alpha);
  };
  // The amplifiers have ten dots in two rows: the low shelf, then bands 0 to 3 above and 4 to 7
  // below, then the high shelf at the right of the lower row. Band 6, for example, is at 295.5,
  // directly under band 2.
  if (amplifier(s.type)) {
    plain(kSectionLowShelf, 268.5, row1);
    const double columns[4] = {277.5, 286.5, 295.5, 304.5};
    for (int b = 0; b < 4; ++b) {
      plain(b, columns[b], row1);
      plain(b + 4, columns[b], row2);
    }
    plain(kSectionHighShelf, 313.5, row2);
  } else if (ch == 0) {
    plain(kQsbSectionPeq1, 277.5, row1);
    plain(kQsbSectionPeq2, 286.5, row1);
    // The dynamic section has three looks: light grey when off, black when on with the ratio off,
    // and translucent yellow when on with a ratio set. The yellow uses a fixed 0.8, so only its
    // outline follows the block's alpha.
    const bool bass_dyn = section_switch(s, ch, kQsbSectionBassDyn);
    if (bass_dyn && s.record->dyn_ratio != kDynEqOff)
      eq_dot(cr, 295.5, row1, {1, 1, 0}, 0.8, alpha);
    else
      eq_dot(cr, 295.5, row1, bass_dyn ? kBlack : kLightGrey, alpha, alpha);
    plain(kQsbSectionHighShelf, 304.5, row1);
  } else {
    // The other two channels have no dynamic section, so their three dots are centred on 290.5,
    // the middle of the EQ box.
    plain(kQsbSectionPeq1, 281.5, row1);
    plain(kQsbSectionPeq2, 290.5, row1);
    plain(kQsbSectionHighShelf, 299.5, row1);
  }
}

void chain_row(const context& cr, const overview_state& s, const chain_geometry& g, int ch) {
  const channel_block& c = s.record->channel[ch];
  const bool qsb = s.type == kQSB61;
  // The activity masks and the record's mute field hold one bit per channel: channel 2 is tested
  // with 4.
  const std::uint32_t bit = 1u << ch;
  const double yt = g.t0 + 66 * ch;
  const double yl = g.l0 + 66 * ch;
  auto fade = [bit](std::uint32_t mask) { return (mask & bit) != 0 ? 1.0 : kFadeChain; };
  const block_activity& active = activity(s);
  // The bass system's channels cannot be muted.
  const double a_delay = fade(active.delay), a_level = qsb ? 1.0 : fade(active.unmuted);
  const double a_eq = fade(active.eq), a_dyn = fade(active.limiter);

  chain_box(cr, s, ch, 0.5, yt, 60, a_delay, kCopyDelay, kLockDelay, "DELAY", 7.5);
  // The text starts further left when the delay unit is not 0.
  block_value(cr, value_text(s, &display_state::delay_values, ch), 0.5, 60, s.delay_unit == 0 ? 9.5 : 7.5, yt, a_delay);

  chain_box(cr, s, ch, 90.5, yt, 60, a_level, kCopyLevel, kLockLink, "LEVEL", 98.5);
  // The word depends on the record's mute bit, whereas the fading depends on the display state's
  // activity mask. On the QSB61 neither applies, so a set bit there has no effect.
  const bool muted = !qsb && (s.record->mute & bit) != 0;
  if (muted)
    block_value(cr, "mute", 90.5, 60, 108.5, yt, a_level);
  else
    block_value(cr, value_text(s, &display_state::level_values, ch), 90.5, 60, qsb ? 103.5 : 100.5, yt, a_level);

  // The crossover block never fades. Its text reads "HP" when the second filter's type is 0,
  // otherwise "HP/LP"; channel 0 of the QSB61 shows "LP" without looking at the record.
  chain_box(cr, s, ch, 180.5, yt, 50, 1.0, kCopyXover, kLockXover, "XO", 194.5);
  if (qsb && ch == 0)
    block_value(cr, "LP", 180.5, 50, 197.5, yt, 1.0);
  else if (c.xo[1].type == 0)
    block_value(cr, "HP", 180.5, 50, 197.5, yt, 1.0);
  else
    block_value(cr, "HP/LP", 180.5, 50, 190.5, yt, 1.0);

  // This block gets no value text; its lower half is left for the section dots drawn further down.
  chain_box(cr, s, ch, 260.5, yt, 60, a_eq, kCopyEq, kLockPeq, "EQ", 280.5);

  chain_box(cr, s, ch, 350.5, yt, 50, a_dyn, kCopyDynamics, kLockDynamics, "DYN", 359.5);
  block_value(cr, value_text(s, &display_state::dyn_values, ch), 350.5, 50, 359.5, yt, a_dyn);

  // Each pair runs from the right edge of one element to the left edge of the next, such as 0.5 +
  // 60 = 60.5 to 90.5. The last starts 2 pixels inside the amplifier symbol, which is drawn
  // afterwards.
  const double joins[6][2] = {{60.5, 90.5}, {150.5, 180.5}, {230.5, 260.5},
                              {320.5, 350.5}, {400.5, 430.5}, {458.5, 480.5}};
  cr->begin_new_path();
  source(cr, kBlack, 1);
  // The segments are gathered in one path and stroked once, all in full black even where the
  // neighbouring blocks are faded.
  for (const auto& j : joins) draw_line_rgb_o(cr, j[0], yl, j[1], yl);
  cr->stroke();

  eq_dots(cr, s, ch, yt, g.dot_offset, a_eq);

  const rgba black = {0, 0, 0, 1};
  draw_amp_rgb(cr, 430.5, yt + 19.5, 30, 30, black);

  const rect_size out = {50, 25, 1};
  // The output fades with the level block, so a muted channel looks inactive at both places.
  const rgba green = {kOutputGreen.r, kOutputGreen.g, kOutputGreen.b, a_level};
  const rgba border = {0, 0, 0, a_level};
  draw_pattern_rect(cr, &out, kOutputX, yt + 8, green, border);
  const text_room label_room = room_inside(kOutputX, kOutputWidth);
  if (qsb) {
    // Indexed by channel, so the QSB61 must not have more than three channels.
    static const char* const labels[3] = {" Sub ", " Out A", " Out B"};
    fitted(cr, labels[ch], ch == 0 ? 485.5 : 479.5, yt + 26, 16, kSmallestLabel, label_room, kBlack, a_level);
  } else {
    // Channel 0 gives "A" and channel 3 "D"; the second element ends the string.
    const char letter[2] = {static_cast<char>('A' + ch), '\0'};
    fitted(cr, letter, 499.5, yt + 26, 16, kSmallestLabel, label_room, kBlack, a_level);
  }

  // The name has the rest of the row, right of the output and its shadow,
  // up to the last column but one of the area.
  const std::string name = name_text(c.name, kChannelNameSize - 1);
  const text_room name_room = {538.5, display_state::kChainWidth - 1};
  auto show_name = [&](colour col, double alpha) {
    fitted(cr, name, 538.5, yt + 24, 12, kSmallestName, name_room, col, alpha);
  };
  // Here the lock comes first, the reverse of chain_box: a locked name stays red even when it is a
  // copy source or target.
  if (locked(s, kLockNames)) {
    show_name(kNameLock, a_level);
  } else {
    const int role = copy_role(s, ch, kCopyName);
    // Copy colours are drawn at full alpha so that the marking stays visible on a muted channel.
    if (role == 1)
      show_name(kCopySource, 1);
    else if (role == 2)
      show_name(kCopyTargetChain, 1);
    else
      show_name(kBlack, a_level);
  }
}

// ---- the input routing diagram's fixed layer ---------------------------------------

// Everything of the input routing diagram but the route lines and output
// points depends on these alone, and they change only when a route, the
// input mode or the routing lock does; the layer is drawn once per change
// and painted on every redraw.
struct routing_layer_key {
  int type;
  int mode;
  bool german;
  std::uint16_t activity;
  bool locked;
  // The comparison covers every field. Whatever else draw_routing_layer comes to depend on must be
  // added to the key, or an outdated layer keeps being painted.
  bool operator==(const routing_layer_key&) const = default;
};

// The layer has a context of its own that inherits nothing from the window's, so face, smoothing
// and line width are set here first.
void draw_routing_layer(const context& cr, const routing_layer_key& key, const routing_geometry& g) {
  bold_face(cr);
  cr->set_antialias(Cairo::ANTIALIAS_NONE);
  cr->set_line_width(2);

  const rect_size router = {140, g.box_h, 1};
  const rgba grey = {kRouterGrey.r, kRouterGrey.g, kRouterGrey.b, 1};
  const colour edge = key.locked ? kLockRed : kBlack;
  const rgba border = {edge.r, edge.g, edge.b, 1};
  draw_pattern_rect(cr, &router, 150.5, g.box_y, grey, border);
  // The QSB61's row of -1 skips the option card.
  if (g.dante_y > 0) draw_dante(cr, 155.5, g.dante_y, fade_routing(key.activity, kSrcOption));

  // The titles, then their underlines stroked together.
  text(cr, "Router", 196.5, g.ty, 14, kDarkGrey, 1);
  // The places are laid out for the German and the English titles.
  text(cr, _("Inputs"), key.german ? 17.5 : 40.5, g.ty, 14, kDarkGrey, 1);
  cr->begin_new_path();
  draw_line_rgb_o(cr, 196.5, g.ty + 6, 246.5, g.ty + 6);
  draw_line_rgb_o(cr, key.german ? 18.5 : 40.5, g.ty + 6, key.german ? 83.5 : 85.5, g.ty + 6);
  source(cr, kDarkGrey, 1);
  cr->stroke();

  // The inputs come after the router box because their lines and dots overlap its left edge.
  input_rows(cr, key.type, key.mode, g.y0, key.activity);
  connector_letters(cr, key.type, g.y0, key.activity);
}

// One layer is shared by all callers. Areas showing different states would still be drawn
// correctly, but each would replace the other's layer on every redraw. The static variables have
// no locking, so calls belong on the GTK thread.
void paint_routing_layer(const context& cr, const routing_layer_key& key, const routing_geometry& g) {
  static Cairo::RefPtr<Cairo::Surface> layer;
  static routing_layer_key drawn{};
  static int drawn_scale = 0;
  const Cairo::RefPtr<Cairo::Surface> target = cr->get_target();
  // A similar surface takes the target's device scale: the layer is drawn
  // at the window's pixels, and again when they change.
  const int scale = surface_scale(cr);
  // The layer is made again when there is none yet, when its content has changed, or when the
  // target is of another surface type or scale, since a similar surface suits only the kind of
  // target it was made for.
  if (!layer || !(drawn == key) || layer->get_type() != target->get_type() || drawn_scale != scale) {
    // The alpha channel leaves undrawn parts transparent, so the area's own background shows
    // through.
    layer = Cairo::Surface::create(target, Cairo::CONTENT_COLOR_ALPHA, kRoutingWidth, kRoutingHeight);
    draw_routing_layer(Cairo::Context::create(layer), key, g);
    drawn = key;
    drawn_scale = scale;
  }
  cr->save();
  cr->set_source(layer, 0, 0);
  cr->paint();
  cr->restore();
  // The drawing above was set up on the layer's context, and not at all when the stored layer was
  // reused, so the same settings are made on the window's context here.
  bold_face(cr);
  cr->set_antialias(Cairo::ANTIALIAS_NONE);
  cr->set_line_width(2);
}

// ---- the areas that show the diagrams ---------------------------------------------------

std::vector<Gtk::DrawingArea*>& overview_areas() {
  static std::vector<Gtk::DrawingArea*> areas;
  return areas;
}

// Called while the area is being destroyed, so the pointer is only compared and never followed.
// All equal entries go, even if an area was connected twice.
void* forget_area(void* data) {
  auto& areas = overview_areas();
  areas.erase(std::remove(areas.begin(), areas.end(), static_cast<Gtk::DrawingArea*>(data)), areas.end());
  return nullptr;
}

}  // namespace

bool expose_event_routing(const Cairo::RefPtr<Cairo::Context>& cr, const overview_state& s) {
  const routing_geometry g = routing_geometry_of(s.type);
  // The set of used sources is worked out on every draw, as part of the key that decides whether
  // the stored layer still fits.
  const std::uint16_t used = source_activity(*s.record, s.type, s.mode);
  const routing_layer_key key = {s.type, s.mode, s.language == 1, used, locked(s, kLockRouting)};
  paint_routing_layer(cr, key, g);
  // Routes go on top of the layer; painted before it, they would be hidden by the router box.
  route_lines(cr, s, g);
  // False lets GTK go on with other draw handlers.
  return false;
}

bool expose_event_routing2(const Cairo::RefPtr<Cairo::Context>& cr, const overview_state& s) {
  const chain_geometry g = chain_geometry_of(s.type);
  bold_face(cr);
  cr->set_antialias(Cairo::ANTIALIAS_NONE);
  cr->set_line_width(2);

  const int channels = channel_count(s.type);
  // Nothing is stored between draws here: every row is painted anew from the state.
  for (int ch = 0; ch < channels; ++ch) chain_row(cr, s, g, ch);

  // The underline is laid out for the German and the English title.
  text(cr, _("Outputs"), 476.5, g.title_y, 14, kDarkGrey, 1);
  line(cr, 477.5, g.title_y + 6, s.language == 1 ? 546.5 : 532.5, g.title_y + 6, kDarkGrey, 1);
  return false;
}

// Finds the row first, then the block within it. The limits are multiplied by the scale instead of
// the pointer being divided. At scale 1 on the RK856, a press at (100, 110) lies in 105 to 147 and
// in 89 to 151, which gives the level block of channel 1.
chain_hit routing_press2(double x, double y, int type, double scale_x, double scale_y) {
  const double top = type == kRK856 ? 39 : 87;
  const double bottom = type == kRK856 ? 81 : 129;
  int channel = -1;
  for (int ch = 0; ch < channel_count(type); ++ch)
    if (y > (top + 66 * ch) * scale_y && y < (bottom + 66 * ch) * scale_y) channel = ch;
  // The bands are 42 high at a pitch of 66, so a press in the gap between two rows hits no
  // channel.
  if (channel < 0) return {};
  struct span {
    double from, to;
    chain_block block;
  };
  static const span spans[] = {{0.5, 61, chain_block::delay},
                               {89, 151, chain_block::level},
                               {179, 231, chain_block::xover},
                               {259, 321, chain_block::eq},
                               {350, 401, chain_block::dynamics}};
  for (const span& sp : spans)
    if (x > sp.from * scale_x && x < sp.to * scale_x) return {sp.block, channel};
  // The amplifier symbol, the output and the name have no span, so a press on them gives the same
  // empty result as one between blocks.
  return {};
}

// Tells only whether the press falls in the area from the input symbols to the router's right
// edge, not which input or channel. Points exactly on a limit do not count.
bool routing_press(double x, double y, int type, double scale_x, double scale_y) {
  double top = 27, bottom = 391;
  if (type == kRK614) {
    top = 53;
    bottom = 226;
  } else if (type == kQSB61) {
    top = 58;
    bottom = 273;
  }
  return x > 39 * scale_x && x < 291 * scale_x && y > top * scale_y && y < bottom * scale_y;
}

void connect_overview(Gtk::DrawingArea& area, overview_diagram which, std::function<overview_state()> state) {
  // The state function is stored with the handler and called on each draw, so the diagram shows
  // current values. Whatever it refers to must live as long as the area can be drawn.
  area.signal_draw().connect([which, state = std::move(state)](const Cairo::RefPtr<Cairo::Context>& cr) {
    const overview_state s = state();
    return which == overview_diagram::routing ? expose_event_routing(cr, s) : expose_event_routing2(cr, s);
  });
  overview_areas().push_back(&area);
  // Registering the removal along with the entry keeps the list free of destroyed areas without
  // any action by the page.
  area.add_destroy_notify_callback(&area, &forget_area);
}

// This only requests a redraw; the state is read later, when GTK runs the draw handlers. Several
// calls in a row can therefore end in a single paint.
void queue_overview_redraw() {
  for (Gtk::DrawingArea* area : overview_areas()) area->queue_draw();
}

}  // namespace norvia
