// One way to point at a field of a preset: the page that shows it, the
// channel (and so the inner channel tab), the field and, for fields that
// repeat within a channel, which one. A finding about a preset carries one;
// the editor jumps to it (EditorHost::show_field), and undo shows where an
// edit was with a page-only reference.
//
// Plain C++ without GTK, so that the core, `nvp` and the editor share it.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "model/preset.h"

namespace norvia {

// The editor pages, with the values of the editor's page ids (the editor
// checks that they agree).
enum class field_page : int {
  none = -1,  // the field's own page (home_page)
  routing = 0,
  link_simulation = 1,
  channel_setup = 2,
  crossover = 3,
  peq = 4,
  limiter = 5,
  delay = 6,
  channel_tools = 7,
  create_preset = 8,
  system_response = 9,
};

// Every field of a channel block and of the rest of the record.
enum class field_id : std::uint8_t {
  none,  // no field: the reference names a page and channel tab only
  // The record as a whole.
  preset_name,
  lock,     // index: the lock flag (kLockPeq, ...)
  potmode,  // channel -1: the "Gain" / "Limiter" mode; channel n: "Poti Active:" of channel n
  dyn_attack,     // the QSB61 dynamic bass EQ ("Bass Dyn."), shown on the Sub channel
  dyn_release,
  dyn_threshold,
  dyn_ratio,      // its switch: kDynEqOff is off
  // A channel block.
  channel_name,
  route,
  gain,
  polarity,
  mute,  // the channel's bit of the record's mute byte
  level_group,
  mute_group,
  hp_type,
  hp_freq,
  hp_q,
  lp_type,
  lp_freq,
  lp_q,
  band_freq,  // index: the band, 0..7
  band_q,
  band_gain,
  shelf_freq,  // index: 0 low shelf, 1 high shelf
  shelf_gain,
  limiter_attack,
  limiter_release,
  limiter_threshold,
  limiter_gain,
  delay,
  system_delay,
};

// Whether a field belongs to a channel block (true) or to the record.
bool is_channel_field(field_id f);
// "band_gain", ...: for messages and test failures.
const char* field_name(field_id f);
const char* page_name(field_page p);
// The page a field is edited on (lock: Create Preset, which shows every
// lock; potmode: Channel Setup).
field_page home_page(field_id f);

struct field_ref {
  field_page page = field_page::none;
  int channel = -1;  // -1: none (a record field, or a page without channel tabs)
  field_id field = field_id::none;
  int index = 0;

  bool operator==(const field_ref&) const = default;
};

// A field on its own page. The dynamic EQ fields sit on the Sub channel's tab.
field_ref ref_to(field_id f, int channel = -1, int index = 0);
// A page and channel tab, no field.
field_ref page_ref(field_page page, int channel = -1);

// The page a reference shows: its own, or the field's home page.
field_page page_of(const field_ref& ref);

// Whether model `type` has the field: the channel within the model, the
// index within the field's count on that model, and the section present
// (the QSB61 has two bands, only the high shelf, no high-pass on the Sub
// channel, no locks, mute, groups, limiter gain or system delay; the dynamic
// EQ and the potentiometer are the QSB61's only). A page-only reference
// needs only a channel within the model.
bool model_has_field(int type, const field_ref& ref);

// "peq band_gain ch 1 [3]": for test failures.
std::ostream& operator<<(std::ostream& os, const field_ref& ref);
std::ostream& operator<<(std::ostream& os, field_id f);
std::ostream& operator<<(std::ostream& os, field_page p);

// ---- Where the pages keep a channel's controls ----------------------------------
//
// The Crossover page keeps both sections of all channels in one array of
// eight, high-passes first.
enum : int { kHighPass = 0, kLowPass = 1 };  // also the record's xo[] index
constexpr int crossover_slot(int ch, int section) { return ch + kChannels * section; }
constexpr int crossover_slot_channel(int slot) { return slot % kChannels; }
constexpr int crossover_slot_section(int slot) { return slot / kChannels; }

// The Parametric EQ page keeps eight columns per channel: the amplifiers'
// bands, or the QSB61's columns (model/eq_sections.h).
constexpr int kEqColumns = 8;
constexpr int eq_column_slot(int ch, int column) { return ch * kEqColumns + column; }

// The EQ view keeps ten handles per channel: bands 0..7, then the low and the
// high shelf (kSectionLowShelf, kSectionHighShelf); on the QSB61 band 1,
// band 2, high shelf.
constexpr int kEqHandleSlots = 10;
constexpr int eq_handle_slot(int ch, int handle) { return ch * kEqHandleSlots + handle; }

}  // namespace norvia
