// What the pages and views of the open preset share: one value owned by the
// editor and reached through EditorHost::state(). It replaces the globals
// that pages and views used to share; undo and redo restore what an edit
// recorded of it and nothing else.
//
// Each group below is kept by the part of the editor named in its heading.
#pragma once

#include <cstdint>

#include <vector>

#include "filters/preset_curves.h"
#include "model/control_ranges.h"
#include "model/field_ref.h"
#include "model/preset.h"
#include "views/display_state.h"
#include "views/measurement_state.h"

namespace norvia {

// Selection and scale of the frequency response views; the views draw
// unscaled, the redraw rectangles and click bounds are multiplied by these.
struct response_view_scale {
  std::int32_t selection[2] = {-1, -1};
  double scale_x = 1.0;
  double scale_y = 1.0;
};

struct editor_state {
  // ---- the document: the record and its model --------------------------
  // The record, its model and its file live in the session's document
  // (editor/session.h), which also keeps this state: the document outlives
  // the window (a rebuild keeps this state; every other opening resets it),
  // and parts of it outlive the preset too (the folder last used). Pages
  // reach the record through EditorHost::record() and the model through
  // EditorHost::type(). rk_start_preset value-initialises the whole state at
  // every opening but a rebuild (open mode 1), before any page is built; a
  // value that must cross an opening (the wizard's input mode, mode 2) is
  // set again after that reset by the section that owns it.

  // ---- the response views: handle positions, selections, scale ----------
  // Every channel's response, computed when the editor opens and kept
  // current section by section by the Crossover and Parametric EQ pages.
  preset_responses responses;
  // Crossover handles (pixel columns), at crossover_slot(ch, section).
  std::int16_t crossover_handle_columns[2 * kChannels] = {};
  // EQ handles (pixel columns and rows), at eq_handle_slot(ch, i).
  std::int16_t eq_handle_columns[kChannels * kEqHandleSlots] = {};
  std::int16_t eq_handle_rows[kChannels * kEqHandleSlots] = {};
  int crossover_selection = 0;  // the handle a crossover drag moves: 0 high-pass, 1 low-pass
  int eq_selection = 0;         // the EQ handle a drag moves, 0..9
  int eq_handle_count = 10;     // EQ handles of the model: 3 on the QSB61, else 10
  int eq_handles_off = 0;       // switched-off EQ handles at the last press; == count: nothing moves
  int eq_bass_dyn_offset = 0;   // 2 while the QSB61 "Bass Dyn." handle is moved (column 3's spins)
  response_view_scale view_scale;
  // Pixel size of every response view.
  int response_view_width = 846;
  int response_view_height = 205;

  // ---- the System Response page --------------------------------------------
  // The outputs in the coherent sum, a bit per channel; chosen once the page
  // is first built (from the outputs that carry a signal then), kept for
  // the preset's life in the editor. Not part of the record or of undo.
  unsigned system_sum_outputs = 0;
  bool system_sum_chosen = false;

  // ---- measurements attached to the outputs (pages/measurement_bar.h) -------
  measurement_state measurements;

  // ---- routing, link modes, input mode, overview texts, Channel Tools ----
  display_state display;

  // ---- the Crossover and Parametric EQ pages: the channel tab shown ------
  // A rebuilt window (a Channel Tools copy or reset) opens them on the tab
  // the user had chosen.
  int crossover_tab = 0;
  int peq_tab = 0;

  // ---- Check Preset --------------------------------------------------------
  // What the file held outside the controls' ranges and the opening brought
  // into them; shown as notes until the preset is saved.
  std::vector<range_fix> file_fixes;

};

}  // namespace norvia
