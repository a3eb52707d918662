// Routing modes: which input sources feed a channel for each route value,
// per model and input mode, plus the route names, the drawing positions of
// the sources and the conversion of routes for the Dante option card.
//
// A set of sources is a 12-bit mask (bits 12..15 are always 0):
//   A 0x001, B 0x002, C 0x004, D 0x008,
//   d1 L 0x010, d1 R 0x020, d2 L 0x040, d2 R 0x080,
//   O1 0x100, O2 0x200, O3 0x400, O4 0x800.
//
// The `route` byte of a channel comes from files that may hold anything up to
// 60 (or worse, when damaged). Every lookup here is bounds-checked: a route or
// input mode outside the model's table has no sources, is named by its raw
// number and is left alone by the Dante conversion.
#pragma once

#include <cstdint>
#include <string>

#include "model/preset.h"

namespace norvia {

constexpr int kSources = 12;

enum : std::uint16_t {
  kSrcA = 0x001, kSrcB = 0x002, kSrcC = 0x004, kSrcD = 0x008,
  kSrcD1L = 0x010, kSrcD1R = 0x020, kSrcD2L = 0x040, kSrcD2R = 0x080,
  kSrcO1 = 0x100, kSrcO2 = 0x200, kSrcO3 = 0x400, kSrcO4 = 0x800,
  kSrcAnalog = 0x00F, kSrcDigital = 0x0F0, kSrcOption = 0xF00,
};

constexpr int kRoutes856 = 21, kInModes856 = 4;
constexpr int kRoutes614 = 13, kInModes614 = 2;
constexpr int kRoutes61 = 4, kInModes61 = 6;

// RK856 and RK614: row-major by input mode, entry in_mode * routes + route.
extern const std::uint16_t route_tab856[kInModes856 * kRoutes856];
extern const char* const route_names856[kInModes856 * kRoutes856];
extern const std::uint16_t route_tab614[kInModes614 * kRoutes614];
extern const char* const route_names614[kInModes614 * kRoutes614];
// QSB61: row-major by route, entry route * 6 + input mode.
extern const std::uint16_t route_tab61[kRoutes61 * kInModes61];
extern const char* const route_names61[kRoutes61 * kInModes61];

// Route that takes a route's place when the Dante option card feeds the amp.
extern const std::uint16_t route_opt_conv856[kRoutes856];
extern const std::uint16_t route_opt_conv614[kRoutes614];

// Vertical offset per source bit where its line leaves a routing diagram's
// input side (for O1..O4: horizontal offset along the option card).
extern const double route_coord[kSources];     // editor views
extern const double route_coord_fc[kSources];  // Fast Configuration diagram

// Input-mode combo entries (the same in both languages).
extern const char* const input_mode_names856[kInModes856];
extern const char* const input_mode_names614[kInModes614];
extern const char* const input_mode_names61[kInModes61];

// Routes as they were before the wizard's Dante conversion; `held` while
// they are such a copy. The wizard keeps one.
struct saved_routes {
  std::uint8_t route[kChannels] = {};
  bool held = false;
};

// Device type code 4 selects the RK856 tables, 2 the RK614 tables and any
// other code the QSB61 tables, throughout.
int route_count(int type);       // 21 / 13 / 4
int input_mode_count(int type);  // 4 / 2 / 6
// The input mode the editor starts in: "Analog Stereo" on the QSB61, the
// first mode on the amplifiers.
int opening_input_mode(int type);
// Combo entry of an input mode; "" for a mode the model does not have.
const char* input_mode_name(int type, int mode);

// Source mask of a route under an input mode; 0 when either is out of range.
std::uint16_t route_mask(int type, int mode, int route);
// Route combo entry; the raw number as text ("37") when out of range.
std::string route_name(int type, int mode, int route);

// For each source bit i: when set, active[i] = 1 and coord[i] = the source's
// entry of route_coord_fc (fc != 0) or route_coord; when clear, active[i] = 0
// and coord[i] is left as it was.
void get_route_coord(int in_mode, int route, int type, int fc, int active[kSources],
                     double coord[kSources]);

// Union of the masks of channels 0 .. type-1 under one input mode: the
// sources in use, which the routing diagrams draw at full strength.
std::uint16_t source_activity(const preset_record& r, int type, int mode);

// One-way Dante conversion of channels 0 .. channels-1 (4: RK856 table,
// 2: RK614 table). The QSB61 has no option card, so any other count changes
// nothing. Option-card routes map to themselves, so converting twice is the
// same as once; a route beyond the table stays as it is.
void dante_convert(preset_record* r, int channels);

// The wizard's reversible form: saves every channel's route into `saved`,
// converts, and marks `saved` as held.
void dante_convert_saved(preset_record* r, int channels, saved_routes& saved);
// When `saved` is held, puts the saved routes back and lets it go; returns
// whether anything was restored.
bool dante_restore(preset_record* r, int channels, saved_routes& saved);

// The wizard's input type (its combo index).
enum : int { kInputAnalog = 0, kInputDigital = 1, kInputDante = 2 };

// Input mode that goes with a wizard input type: analog gives 0 on the
// amplifiers and 2 ("Analog Stereo") on the QSB61; digital and Dante give 1
// on the RK614, 3 on the RK856 and 5 on the QSB61.
int wizard_input_mode(int type, int input_type);

}  // namespace norvia
