// Placeholder drawing until the diagram itself lands: it keeps the two
// values the diagram hands on, and writes each row's source as text.
#include "views/wizard_diagram.h"

#include "model/routing.h"
#include "views/display_state.h"

namespace norvia {

void stupid_set_route_activity(const preset_record& record, const wizard_diagram_state& state) {
  route_activity = source_activity(record, state.type, wizard_input_mode(state.type, state.input_type));
}

void library_speakers_draw_channels(const Cairo::RefPtr<Cairo::Context>& cr, const preset_record& record,
                                    const wizard_diagram_state& state) {
  stupid_set_route_activity(record, state);
  tools_save.input_mode_index = static_cast<std::uint8_t>(wizard_input_mode(state.type, state.input_type));
  cr->set_source_rgba(0.3, 0.3, 0.3, 1);
  for (int ch = 0; ch < state.type && ch < kChannels; ++ch) {
    const wizard_row& row = state.rows[static_cast<std::size_t>(ch)];
    cr->move_to(325.5, 70.5 + 60 * ch);
    cr->show_text(row.importing ? row.source : std::string("Routing Setup"));
  }
}

}  // namespace norvia
