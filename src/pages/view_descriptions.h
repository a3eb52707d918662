// What a screen reader says about the views the pages draw: which channel a
// response view belongs to and which of its sections shape the curve, and
// what each diagram shows. The pages hand these to describe_view
// (ui/accessible_names.h), which asks again whenever a view is redrawn.
#pragma once

#include "pages/editor_host.h"
#include "ui/accessible_names.h"

namespace norvia {

// Channel ch's crossover view: the high-pass (where the channel has one) and
// the low-pass with their filter types, or off.
view_text crossover_view_text(EditorHost& editor, int ch);
// Channel ch's EQ view: the sections that are switched on, or none.
view_text eq_view_text(EditorHost& editor, int ch);
// The routing overview: the route of every output.
view_text routing_diagram_text(EditorHost& editor);
// The signal chain overview of every output.
view_text chain_diagram_text(EditorHost& editor);
// The link simulation.
view_text link_view_text(EditorHost& editor);
// The System Response chart.
view_text system_chart_text(EditorHost& editor);

}  // namespace norvia
