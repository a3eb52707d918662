/*
 * Turns a channel's route byte, together with model and input mode, into a set of input sources, a
 * combo text and drawing offsets, and rewrites route bytes for the option card. Route lookups go
 * through table_index, which checks the range and yields one index that fits both the mask table
 * and the name table of a model. The diagram coordinates and the union of used sources build on
 * route_mask, so an out-of-range route adds no source. The conversion changes the record in place;
 * its reversible form first copies the old routes into a caller-owned saved_routes, which one
 * restore uses up.
 */
#include "model/routing.h"

#include <algorithm>

namespace norvia {

// ---- RK856: 4 input modes x 21 routes ---------------------------------------
// Routes 13..20 are the option card's own and read the same in every mode.

const std::uint16_t route_tab856[kInModes856 * kRoutes856] = {
    // mode 0 "Inputs Analog"
    0x001, 0x002, 0x004, 0x008, 0x004, 0x008, 0x003, 0x00C, 0x00C, 0x00E, 0x00F,
    0x005, 0x00A, 0x100, 0x200, 0x400, 0x800, 0x300, 0xC00, 0xE00, 0xF00,
    // mode 1 "Input A Digital"
    0x010, 0x002, 0x020, 0x008, 0x004, 0x008, 0x030, 0x00C, 0x00C, 0x00E, 0x00E,
    0x030, 0x00A, 0x100, 0x200, 0x400, 0x800, 0x300, 0xC00, 0xE00, 0xF00,
    // mode 2 "Input B Digital"
    0x001, 0x040, 0x004, 0x080, 0x004, 0x008, 0x001, 0x0C0, 0x00C, 0x04C, 0x00D,
    0x005, 0x0C0, 0x100, 0x200, 0x400, 0x800, 0x300, 0xC00, 0xE00, 0xF00,
    // mode 3 "Inputs A & B Digital"
    0x010, 0x040, 0x020, 0x080, 0x004, 0x008, 0x030, 0x0C0, 0x00C, 0x04C, 0x0F0,
    0x030, 0x0C0, 0x100, 0x200, 0x400, 0x800, 0x300, 0xC00, 0xE00, 0xF00,
};

// Entries pair up by index with route_tab856, so a route added or moved in one table must change
// in both. A text may stay the same while its mask changes: route 6 reads "A+B/d1(L+R)" in modes 0
// and 1, with masks 0x003 and 0x030.
const char* const route_names856[kInModes856 * kRoutes856] = {
    // mode 0
    "A", "B", "C", "D", "C always", "D always", "A+B/d1(L+R)", "C+D/d2(L+R)", "C+D always",
    "B+C+D", "A+B+C+D", "A+C/d1(L+R)", "B+D/d2(L+R)",
    "O1", "O2", "O3", "O4", "O(1+2)", "O(3+4)", "O(2+3+4)", "O(1+2+3+4)",
    // mode 1
    "d1(L)", "B", "d1(R)", "D", "C always", "D always", "A+B/d1(L+R)", "C+D/d2(L+R)", "C+D always",
    "B+C+D", "A+B+C+D", "A+C/d1(L+R)", "B+D/d2(L+R)",
    "O1", "O2", "O3", "O4", "O(1+2)", "O(3+4)", "O(2+3+4)", "O(1+2+3+4)",
    // mode 2
    "A", "d2(L)", "C", "d2(R)", "C always", "D always", "A+B/d1(L+R)", "C+D/d2(L+R)", "C+D always",
    "d2(L)+C+D", "A+B+C+D", "A+C/d1(L+R)", "B+D/d2(L+R)",
    "O1", "O2", "O3", "O4", "O(1+2)", "O(3+4)", "O(2+3+4)", "O(1+2+3+4)",
    // mode 3
    "d1(L)", "d2(L)", "d1(R)", "d2(R)", "C always", "D always", "A+B/d1(L+R)", "C+D/d2(L+R)",
    "C+D always", "d2(L)+C+D", "d1+d2", "A+C/d1(L+R)", "B+D/d2(L+R)",
    "O1", "O2", "O3", "O4", "O(1+2)", "O(3+4)", "O(2+3+4)", "O(1+2+3+4)",
};

// Indexed by the old route alone, whatever the input mode. The order follows the digital pairs:
// routes 0 and 2, d1(L) and d1(R) in mode 3, become 13 and 14 (O1, O2), while routes 1 and 3
// become 15 and 16 (O3, O4).
const std::uint16_t route_opt_conv856[kRoutes856] = {
    13, 15, 14, 16, 15, 16, 17, 18, 18, 19, 20, 17, 18,
    13, 14, 15, 16, 17, 18, 19, 20,
};

// ---- RK614: 2 input modes x 13 routes ---------------------------------------

const std::uint16_t route_tab614[kInModes614 * kRoutes614] = {
    // mode 0 "Inputs Analog"
    0x001, 0x002, 0x002, 0x003, 0x003,
    0x100, 0x200, 0x400, 0x800, 0x300, 0xC00, 0xE00, 0xF00,
    // mode 1 "Input A Digital"
    0x010, 0x020, 0x002, 0x030, 0x032,
    0x100, 0x200, 0x400, 0x800, 0x300, 0xC00, 0xE00, 0xF00,
};

const char* const route_names614[kInModes614 * kRoutes614] = {
    // mode 0
    "A", "B", "B always", "A+B", "A+B/d1+B",
    "O1", "O2", "O3", "O4", "O(1+2)", "O(3+4)", "O(2+3+4)", "O(1+2+3+4)",
    // mode 1
    "d1(L)", "d1(R)", "B always", "d1(L+R)", "A+B/d1+B",
    "O1", "O2", "O3", "O4", "O(1+2)", "O(3+4)", "O(2+3+4)", "O(1+2+3+4)",
};

// Several routes share a target, for example 3 and 4 both become 9, "O(1+2)", so the old route
// cannot be worked out from the new one.
const std::uint16_t route_opt_conv614[kRoutes614] = {
    5, 6, 6, 9, 9, 5, 6, 7, 8, 9, 10, 11, 12,
};

// ---- QSB61: 4 routes x 6 input modes (row-major by route) -------------------
// In the single-input modes routes 0..2 all take that one input; route 3
// stays on analog input B in every mode.

const std::uint16_t route_tab61[kRoutes61 * kInModes61] = {
    //  mode 0  1      2      3      4      5
    0x001, 0x002, 0x001, 0x010, 0x020, 0x010,  // route 0 "A" / "L"
    0x001, 0x002, 0x002, 0x010, 0x020, 0x020,  // route 1 "B" / "R"
    0x001, 0x002, 0x003, 0x010, 0x020, 0x030,  // route 2 "A+B" / "L+R"
    0x002, 0x002, 0x002, 0x002, 0x002, 0x002,  // route 3 "B analog"
};

const char* const route_names61[kRoutes61 * kInModes61] = {
    "A", "A", "A", "L", "L", "L",
    "B", "B", "B", "R", "R", "R",
    "A+B", "A+B", "A+B", "L+R", "L+R", "L+R",
    "B analog", "B analog", "B analog", "B analog", "B analog", "B analog",
};

// ---- Source positions and input-mode names ----------------------------------

const double route_coord[kSources] = {0, 66, 132, 198, -15, 15, 54, 84, 0, 25, 50, 75};
// Differs from route_coord only in the analog sources A to D, which sit 60 apart instead of 66.
const double route_coord_fc[kSources] = {0, 60, 120, 180, -15, 15, 54, 84, 0, 25, 50, 75};

const char* const input_mode_names856[kInModes856] = {
    "Inputs Analog", "Input A Digital", "Input B Digital", "Inputs A & B Digital"};
const char* const input_mode_names614[kInModes614] = {"Inputs Analog", "Input A Digital"};
const char* const input_mode_names61[kInModes61] = {
    "Analog A", "Analog B", "Analog Stereo", "Digital Left", "Digital Right", "Digital Stereo"};

// ---- Lookups ----------------------------------------------------------------

namespace {

// Index into the model's tables, or -1 when route or mode is out of range.
int table_index(int type, int mode, int route) {
  const int routes = route_count(type);
  const int modes = input_mode_count(type);
  // Both bounds matter: on the RK856, route 21 in mode 0 would otherwise give index 21, which is
  // inside the table but belongs to route 0 of mode 1.
  if (route < 0 || route >= routes || mode < 0 || mode >= modes) return -1;
  if (type == kRK856 || type == kRK614) return mode * routes + route;
  // The QSB61 tables run by route first: route 2 in mode 5 gives 2 * 6 + 5 = 17, mask 0x030,
  // "L+R".
  return route * modes + mode;
}

// Number of channel blocks a loop over `channels` may touch.
int clamp_channels(int channels) { return std::clamp(channels, 0, kChannels); }

// Option-card route that replaces `route`; the route itself when there is none.
int dante_route(int channels, int route) {
  // The channel count doubles as the model code here, and it arrives unclamped. A count of 3
  // matches neither table, so the route comes back as it was.
  if (channels == kRK856 && route >= 0 && route < kRoutes856) return route_opt_conv856[route];
  if (channels == kRK614 && route >= 0 && route < kRoutes614) return route_opt_conv614[route];
  return route;
}

}  // namespace

int route_count(int type) {
  if (type == kRK856) return kRoutes856;
  if (type == kRK614) return kRoutes614;
  return kRoutes61;
}

int input_mode_count(int type) {
  if (type == kRK856) return kInModes856;
  if (type == kRK614) return kInModes614;
  return kInModes61;
}

const char* input_mode_name(int type, int mode) {
  if (mode < 0 || mode >= input_mode_count(type)) return "";
  if (type == kRK856) return input_mode_names856[mode];
  if (type == kRK614) return input_mode_names614[mode];
  return input_mode_names61[mode];
}

// The model tests here and in route_name must branch as table_index does, because an index is
// valid only in the tables whose layout produced it.
std::uint16_t route_mask(int type, int mode, int route) {
  const int i = table_index(type, mode, route);
  if (i < 0) return 0;
  if (type == kRK856) return route_tab856[i];
  if (type == kRK614) return route_tab614[i];
  return route_tab61[i];
}

int opening_input_mode(int type) { return type == kQSB61 ? 2 : 0; }

std::string route_name(int type, int mode, int route) {
  const int i = table_index(type, mode, route);
  if (i < 0) return std::to_string(route);
  if (type == kRK856) return route_names856[i];
  if (type == kRK614) return route_names614[i];
  return route_names61[i];
}

void get_route_coord(int in_mode, int route, int type, int fc, int active[kSources],
                     double coord[kSources]) {
  // An out-of-range route or mode gives mask 0, which clears all of active. Example: RK614, mode
  // 1, route 4 has mask 0x032, so bits 1, 4 and 5 are set and, with fc 0, get 66, -15 and 15.
  const std::uint16_t mask = route_mask(type, in_mode, route);
  const double* table = fc ? route_coord_fc : route_coord;
  for (int i = 0; i < kSources; ++i) {
    if (mask & (1u << i)) {
      active[i] = 1;
      coord[i] = table[i];
    } else {
      active[i] = 0;
    }
  }
}

std::uint16_t source_activity(const preset_record& r, int type, int mode) {
  std::uint16_t used = 0;
  const int channels = channel_count(type);
  // Muted channels count too, since only the route is looked at.
  for (int ch = 0; ch < channels; ++ch) used |= route_mask(type, mode, r.channel[ch].route);
  return used;
}

void dante_convert(preset_record* r, int channels) {
  // Limits the loop to the record's channel array, while the original count still goes to
  // dante_route to pick the table.
  const int n = clamp_channels(channels);
  for (int ch = 0; ch < n; ++ch) {
    channel_block& c = r->channel[ch];
    c.route = static_cast<std::uint8_t>(dante_route(channels, c.route));
  }
}

void dante_convert_saved(preset_record* r, int channels, saved_routes& saved) {
  const int n = clamp_channels(channels);
  // The copy must come before the conversion, which overwrites the routes. Call this with nothing
  // held: a second call would replace the saved originals with converted routes.
  for (int ch = 0; ch < n; ++ch) saved.route[ch] = r->channel[ch].route;
  dante_convert(r, channels);
  saved.held = true;
}

bool dante_restore(preset_record* r, int channels, saved_routes& saved) {
  if (!saved.held) return false;
  // Pass the same count as when saving, since entries beyond it were not filled by that call.
  // Route changes made to these channels in between are overwritten.
  const int n = clamp_channels(channels);
  for (int ch = 0; ch < n; ++ch) r->channel[ch].route = saved.route[ch];
  saved.held = false;
  return true;
}

int wizard_input_mode(int type, int input_type) {
  // Dante shares the digital modes; the option card's routes have the same mask in every mode of
  // an amplifier. Any other input type counts as analog.
  const bool digital = input_type == kInputDigital || input_type == kInputDante;
  if (type == kRK856) return digital ? 3 : 0;
  if (type == kRK614) return digital ? 1 : 0;
  return digital ? 5 : 2;
}

}  // namespace norvia
