// The routing overview diagrams as the pages place them: two drawing areas
// side by side that draw from the record and the editor's display state,
// and the pages a click on the chain diagram opens.
#pragma once

#include <gtkmm.h>

#include "model/field_ref.h"
#include "views/routing_view.h"

namespace norvia {

class EditorHost;

// The switch of EQ section `section` (bands 0..7, kSectionLowShelf,
// kSectionHighShelf; the QSB61's columns) of channel ch on the Parametric EQ
// page, once its tab exists; the record's reading before.
bool section_switch_on(EditorHost& editor, int ch, int section);

// What the diagrams read now; `tools` colours them (Channel Tools page only).
overview_state editor_overview(EditorHost& editor, const copy_highlight* tools = nullptr);

// The two diagrams of a page: the input routing diagram (320 x 335) and the
// channel chain diagram (630 x 335).
struct overview_areas {
  Gtk::DrawingArea* routing = nullptr;
  Gtk::DrawingArea* chain = nullptr;
  Gtk::Box* row = nullptr;  // both, side by side, for the page to pack
};

// Builds both areas. `routing_events` and `chain_events` are the
// make_drawing_area event bits; `tools` as for editor_overview (it must
// outlive the areas).
overview_areas make_overview(EditorHost& editor, int routing_events, int chain_events,
                             const copy_highlight* tools = nullptr);

// The page (and on the Crossover and Parametric EQ pages the channel's tab)
// a click on a chain block opens; no reference for chain_block::none.
field_ref chain_block_ref(const chain_hit& hit);

// A press on a chain diagram: shows what chain_block_ref names, building it
// when needed. Changes nothing else.
bool show_chain_block(EditorHost& editor, const GdkEventButton* event);

}  // namespace norvia
