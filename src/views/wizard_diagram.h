// The Fast Configuration window's live diagram: the inputs that the chosen
// input type uses, the router with one line per source of each output, and
// per output channel the source of its settings (routing setup, library
// speaker or external preset) and an amplifier symbol.
//
// The diagram keeps no state. Every draw starts from the record (routes and
// channel names) and from what the wizard's widgets say (wizard_diagram_state,
// gathered anew for each draw).
#pragma once

#include <cairomm/context.h>

#include <array>
#include <cstdint>
#include <string>

#include "model/preset.h"

namespace norvia {

// What one output row of the Fast Configuration diagram shows beside the routing.
struct wizard_row {
  bool importing = false;  // the channel's "import" box is ticked
  std::string source;      // when importing: the chosen speaker preset's display name, or the name of
                           // the chosen channel of the external preset (UTF-8); ignored otherwise
};

struct wizard_diagram_state {
  int type = 4;        // device type code 2, 3 or 4
  int input_type = 0;  // the wizard's input-type combo: 0 "Analog", 1 "Digital", 2 "Dante Option"
  std::array<wizard_row, kChannels> rows{};
};

constexpr int kWizardDiagramWidth = 555;
constexpr int kWizardDiagramHeight = 330;

// The sources the wizard's routes use: the union of the source masks of channels 0..type-1 under the
// input mode that goes with state.input_type.
std::uint16_t wizard_route_activity(const preset_record& record, const wizard_diagram_state& state);

// The "draw" handler's body: draws the whole diagram for `record` (routes, channel names) and `state`
// onto `cr` (555 x 330).
void draw_wizard_channels(const Cairo::RefPtr<Cairo::Context>& cr,
                                    const preset_record& record,
                                    const wizard_diagram_state& state);
}  // namespace norvia
