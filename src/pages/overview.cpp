// The routing overview diagrams on the pages.
#include "pages/overview.h"

#include "model/eq_sections.h"
#include "model/field_ref.h"
#include "model/routing.h"
#include "pages/delay_page.h"
#include "pages/editor_host.h"
#include "pages/peq_page.h"
#include "pages/view_descriptions.h"
#include "ui/make_widgets.h"
#include "ui/text.h"
#include "views/display_state.h"

namespace norvia {

// Prefers the live check box over the record, because the box shows the state of the moment. It is
// null while the Parametric EQ page or the channel's tab is not built, or when the section number
// has no box, and then the record decides. The QSB61 keeps its high shelf among the columns of
// eqonoff, so there every section number is a column; on the amplifiers the two shelves have
// arrays of their own.
bool section_switch_on(EditorHost& editor, int ch, int section) {
  const PeqPage* eq = editor.built_page<PeqPage>();
  const Gtk::CheckButton* box = nullptr;
  if (eq != nullptr && ch >= 0 && ch < kChannels) {
    if (editor.type() == kQSB61 || section < kPeqBands)
      box = section >= 0 && section < kEqColumns ? eq->eqonoff[eq_column_slot(ch, section)] : nullptr;
    else if (section == kSectionLowShelf)
      box = eq->ls_onoff[ch];
    else if (section == kSectionHighShelf)
      box = eq->hs_onoff[ch];
  }
  return box != nullptr ? box->get_active() : eq_section_on(editor.record(), editor.type(), ch, section);
}

// The result points into the editor's record and display state and its section_on holds a
// reference to the editor, so it must not outlive the editor. The delay unit is read from the
// Delay page; until that page is built it is metres.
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
  s.section_on = [&editor](int ch, int section) { return section_switch_on(editor, ch, section); };
  return s;
}

overview_areas make_overview(EditorHost& editor, int routing_events, int chain_events,
                             const copy_highlight* tools) {
  overview_areas areas;
  areas.routing = make_drawing_area(static_cast<int>(display_state::kRoutingWidth),
                                    static_cast<int>(display_state::kRoutingHeight), routing_events);
  areas.chain = make_drawing_area(static_cast<int>(display_state::kChainWidth),
                                  static_cast<int>(display_state::kChainHeight), chain_events);
  // Handed over as a function, so that mode, language and delay unit are read when the diagram
  // asks. A struct filled here would keep the values of the moment the page was built.
  auto state = [&editor, tools] { return editor_overview(editor, tools); };
  connect_overview(*areas.routing, overview_diagram::routing, state);
  connect_overview(*areas.chain, overview_diagram::chain, state);
  describe_view(*areas.routing, [&editor] { return routing_diagram_text(editor); });
  describe_view(*areas.chain, [&editor] { return chain_diagram_text(editor); });
  areas.row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  areas.row->pack_start(*areas.routing, false, false, 0);
  areas.row->pack_start(*areas.chain, false, false, 0);
  return areas;
}

field_ref chain_block_ref(const chain_hit& hit) {
  switch (hit.block) {
    case chain_block::delay:
      return page_ref(field_page::delay);
    case chain_block::level:
      return page_ref(field_page::channel_setup);
    case chain_block::xover:
      return page_ref(field_page::crossover, hit.channel);
    case chain_block::eq:
      return page_ref(field_page::peq, hit.channel);
    case chain_block::dynamics:
      return page_ref(field_page::limiter);
    // Leaves the switch for the empty reference. Without a default label a compiler can warn when
    // a new block has no page.
    case chain_block::none:
      break;
  }
  return {};
}

bool show_chain_block(EditorHost& editor, const GdkEventButton* event) {
  const chain_hit hit =
      routing_press2(event->x, event->y, editor.type(), editor.state().view_scale.scale_x, editor.state().view_scale.scale_y);
  // False tells the caller that the press met no block; the editor is then left as it was.
  if (hit.block == chain_block::none) return false;
  editor.show_field(chain_block_ref(hit));
  return true;
}

}  // namespace norvia
