// The routing overview diagrams on the pages.
#include "pages/overview.h"

#include "editor/editor_window.h"
#include "model/routing.h"
#include "pages/crossover_page.h"
#include "pages/delay_page.h"
#include "pages/peq_page.h"
#include "shell/make_widgets.h"
#include "shell/shell.h"

namespace norvia {

overview_state editor_overview(EditorWindow& editor, const copy_highlight* tools) {
  overview_state s;
  s.record = &preset;
  s.type = editor.type();
  s.mode = current_input_mode(editor.type());
  s.language = txt_language;
  s.aktiv = aktiv;
  s.level_values = level_values;
  s.dyn_values = dyn_values;
  s.delay_values = delay_values;
  s.delay_unit = editor.page_built(kPageDelay) ? editor.delay().unit : kUnitMetre;
  s.tools = tools;
  return s;
}

overview_areas make_overview(EditorWindow& editor, int routing_events, int chain_events,
                             const copy_highlight* tools) {
  overview_areas areas;
  areas.routing = make_drawing_area(static_cast<int>(draw_sizes[0]), static_cast<int>(draw_sizes[1]), routing_events);
  areas.chain = make_drawing_area(static_cast<int>(draw_sizes[4]), static_cast<int>(draw_sizes[5]), chain_events);
  auto state = [&editor, tools] { return editor_overview(editor, tools); };
  connect_overview(*areas.routing, overview_diagram::routing, state);
  connect_overview(*areas.chain, overview_diagram::chain, state);
  areas.row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  areas.row->pack_start(*areas.routing, false, false, 0);
  areas.row->pack_start(*areas.chain, false, false, 0);
  return areas;
}

bool open_chain_block(EditorWindow& editor, const GdkEventButton* event) {
  const chain_hit hit =
      routing_press2(event->x, event->y, editor.type(), preset_window.scale_x, preset_window.scale_y);
  int id = -1;
  switch (hit.block) {
    case chain_block::delay:
      id = kPageDelay;
      break;
    case chain_block::level:
      id = kPageChannelSetup;
      break;
    case chain_block::xover:
      id = kPageCrossover;
      break;
    case chain_block::eq:
      id = kPagePeq;
      break;
    case chain_block::dynamics:
      id = kPageLimiter;
      break;
    case chain_block::none:
      return false;
  }
  editor.ensure_page(id);
  editor.notebook->set_current_page(page_index(editor.type(), id));
  // The inner tab builds itself when it is first shown.
  if (hit.block == chain_block::xover)
    editor.crossover().notebook_xo->set_current_page(hit.channel);
  else if (hit.block == chain_block::eq)
    editor.peq().notebook_peq->set_current_page(hit.channel);
  return true;
}

}  // namespace norvia
