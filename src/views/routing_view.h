// The routing overview: two block diagrams of the whole preset, drawn with
// cairo from the record and the editor's display state.
//
//   input routing diagram  inputs, router, Dante option card, and a line from
//                          every source a channel uses to its output point;
//   channel chain diagram  per channel DELAY, LEVEL, XO, EQ and DYN blocks,
//                          the amplifier triangle, the output and the name.
//
// Blocks that do nothing for a channel are faded, locked blocks are tinted,
// and on the Channel Tools page the source and target of a copy are
// coloured. The same drawing serves the Routing & Overview, Channel Tools and
// Create Preset pages; the diagrams keep no state of their own. The page
// that places them says what they read through overview_state, gathered anew
// for every draw, so they follow every edit.
#pragma once

#include <cairomm/context.h>
#include <gtkmm.h>

#include <cstdint>
#include <functional>

#include "model/eq_sections.h"
#include "model/preset.h"
#include "views/display_state.h"

namespace norvia {

// The Channel Tools choices colour the diagrams on that page: the parameter
// mask (bit 0 routing, 1 delay, 2 level, 3 crossover, 4 EQ, 5 dynamics, 6
// name), the copy source and destination (display_state.h).
using copy_highlight = channel_tools_choices;

// Parameter bits of copy_highlight::param_mask that the diagrams show.
enum : std::uint16_t {
  kCopyRouting = 0x01,
  kCopyDelay = 0x02,
  kCopyLevel = 0x04,
  kCopyXover = 0x08,
  kCopyEq = 0x10,
  kCopyDynamics = 0x20,
  kCopyName = 0x40,
};

// EQ sections of a channel as the dots show them: model/eq_sections.h.

// Everything the two diagrams read.
struct overview_state {
  const preset_record* record = nullptr;
  int type = kRK856;  // device type code of the open editor
  int mode = 0;       // the editor's input mode
  int language = 0;   // txt_language: 1 German
  // The activity bits and the per-channel value texts (level, limiter
  // threshold, total delay). Null: every block faded, no texts.
  const display_state* display = nullptr;
  int delay_unit = 0;  // 0 metres; the others shift the delay text left
  // Set only for the diagrams of the Channel Tools page.
  const copy_highlight* tools = nullptr;
  // Whether EQ section `section` of channel `ch` is switched on (its "ON"
  // box on the EQ page). Empty: taken from the record (eq_section_on), as
  // the EQ page starts from it.
  std::function<bool(int ch, int section)> section_on;
};


// "draw" handlers of the two diagrams; they return false.
bool expose_event_routing(const Cairo::RefPtr<Cairo::Context>& cr, const overview_state& s);
bool expose_event_routing2(const Cairo::RefPtr<Cairo::Context>& cr, const overview_state& s);

// ---- clicks --------------------------------------------------------------------------

// The blocks of the chain diagram a click can hit.
enum class chain_block : int { none = -1, delay, level, xover, eq, dynamics };

struct chain_hit {
  chain_block block = chain_block::none;
  int channel = -1;
};

// The block under a press at (x, y) on the chain diagram of model `type`;
// gaps between blocks and rows hit nothing. The bounds scale with the
// response views' scale factors.
chain_hit routing_press2(double x, double y, int type, double scale_x = 1.0, double scale_y = 1.0);

// Whether a press at (x, y) on the input routing diagram hits the router
// area, which opens the Routing & Overview page.
bool routing_press(double x, double y, int type, double scale_x = 1.0, double scale_y = 1.0);

// ---- placing them --------------------------------------------------------------------

enum class overview_diagram { routing, chain };

// Connects the "draw" handler of a drawing area to one of the diagrams;
// `state` is asked at every draw. The area is remembered until it is
// destroyed, so queue_overview_redraw reaches it.
void connect_overview(Gtk::DrawingArea& area, overview_diagram which, std::function<overview_state()> state);

// Queues a redraw of every overview diagram that exists (all pages).
void queue_overview_redraw();

}  // namespace norvia
