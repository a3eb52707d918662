// The routing overview diagrams on the pages.
#include "pages/overview.h"

#include "model/routing.h"
#include "pages/crossover_page.h"
#include "pages/delay_page.h"
#include "pages/editor_host.h"
#include "pages/peq_page.h"
#include "ui/make_widgets.h"
#include "ui/text.h"
#include "views/display_state.h"

namespace norvia {

namespace {

// The switch of EQ section `section` of channel ch on the Parametric EQ
// page, once its tab exists; the record's reading before.
bool eq_section_on(EditorHost& editor, int ch, int section) {
  const PeqPage* eq = editor.built_page<PeqPage>();
  const Gtk::CheckButton* box = nullptr;
  if (eq != nullptr && ch >= 0 && ch < kChannels) {
    if (editor.type() == kQSB61 || section < kPeqBands)
      box = section >= 0 && section < 8 ? eq->eqonoff[ch * 8 + section] : nullptr;
    else if (section == kSectionLowShelf)
      box = eq->ls_onoff[ch];
    else if (section == kSectionHighShelf)
      box = eq->hs_onoff[ch];
  }
  return box != nullptr ? box->get_active() : record_section_on(editor.record(), editor.type(), ch, section);
}

}  // namespace

overview_state editor_overview(EditorHost& editor, const copy_highlight* tools) {
  overview_state s;
  s.record = &editor.record();
  s.type = editor.type();
  s.mode = editor.state().display.input_mode;
  s.language = txt_language;
  s.display = &editor.state().display;
  const DelayPage* delay = editor.built_page<DelayPage>();
  s.delay_unit = delay != nullptr ? delay->unit : kUnitMetre;
  s.tools = tools;
  s.section_on = [&editor](int ch, int section) { return eq_section_on(editor, ch, section); };
  return s;
}

overview_areas make_overview(EditorHost& editor, int routing_events, int chain_events,
                             const copy_highlight* tools) {
  overview_areas areas;
  areas.routing = make_drawing_area(static_cast<int>(display_state::kRoutingWidth),
                                    static_cast<int>(display_state::kRoutingHeight), routing_events);
  areas.chain = make_drawing_area(static_cast<int>(display_state::kChainWidth),
                                  static_cast<int>(display_state::kChainHeight), chain_events);
  auto state = [&editor, tools] { return editor_overview(editor, tools); };
  connect_overview(*areas.routing, overview_diagram::routing, state);
  connect_overview(*areas.chain, overview_diagram::chain, state);
  areas.row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  areas.row->pack_start(*areas.routing, false, false, 0);
  areas.row->pack_start(*areas.chain, false, false, 0);
  return areas;
}

bool open_chain_block(EditorHost& editor, const GdkEventButton* event) {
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
  editor.show_page(id);
  // The inner tab builds itself when it is first shown.
  if (hit.block == chain_block::xover) {
    if (CrossoverPage* xo = editor.built_page<CrossoverPage>()) xo->notebook_xo->set_current_page(hit.channel);
  } else if (hit.block == chain_block::eq) {
    if (PeqPage* eq = editor.built_page<PeqPage>()) eq->notebook_peq->set_current_page(hit.channel);
  }
  return true;
}

}  // namespace norvia
