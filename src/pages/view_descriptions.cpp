#include "pages/view_descriptions.h"

#include "model/eq_sections.h"
#include "model/field_ref.h"
#include "model/routing.h"
#include "pages/editor_page.h"
#include "pages/overview.h"
#include "ui/text.h"

namespace norvia {

namespace {

// A crossover section's filter type as its combo box names it.
Glib::ustring filter_type_name(int section, int filter_type) {
  switch (filter_type) {
    case 0: return section == kLowPass ? tr("off", "aus") : Glib::ustring("Q 1.2");
    case 1: return "Butterworth 2.";
    case 2: return "Linkwitz-Riley 4.";
    default: return "?";
  }
}

Glib::ustring joined(const std::vector<Glib::ustring>& parts, const char* separator) {
  Glib::ustring text;
  for (const Glib::ustring& part : parts) text += (text.empty() ? "" : separator) + part;
  return text;
}

}  // namespace

view_text crossover_view_text(EditorHost& editor, int ch) {
  const preset_record& r = editor.record();
  const int type = editor.type();
  const xo_section* xo = r.channel[ch].xo;
  std::vector<Glib::ustring> parts;
  if (has_high_pass(type, ch)) parts.push_back(tr("High Pass: ", "Hochpass: ") + filter_type_name(kHighPass, xo[0].type));
  parts.push_back(tr("Low Pass: ", "Tiefpass: ") + filter_type_name(kLowPass, xo[1].type));
  return {tr("Crossover response, ", "Crossover-Frequenzgang, ") + channel_in_text(r, type, ch),
          joined(parts, "; ")};
}

view_text eq_view_text(EditorHost& editor, int ch) {
  const preset_record& r = editor.record();
  const int type = editor.type();
  std::vector<Glib::ustring> on;
  if (type == kQSB61) {
    const char* const titles[4] = {"PEQ 1", "PEQ 2", "High Shelf", "Bass Dyn."};
    for (int column = 0; column < 4; ++column)
      if ((column != kQsbSectionBassDyn || has_bass_dyn(type, ch)) && section_switch_on(editor, ch, column))
        on.push_back(titles[column]);
  } else {
    for (int band = 0; band < eq_band_count(type); ++band)
      if (section_switch_on(editor, ch, band)) on.push_back("PEQ " + std::to_string(band + 1));
    if (section_switch_on(editor, ch, kSectionLowShelf)) on.push_back("Low Shelf");
    if (section_switch_on(editor, ch, kSectionHighShelf)) on.push_back("High Shelf");
  }
  return {tr("EQ response, ", "EQ-Frequenzgang, ") + channel_in_text(r, type, ch),
          on.empty() ? tr("No EQ section is on", "Keine EQ-Sektion ist an")
                     : tr("On: ", "An: ") + joined(on, ", ")};
}

view_text routing_diagram_text(EditorHost& editor) {
  const preset_record& r = editor.record();
  const int type = editor.type();
  std::vector<Glib::ustring> routes;
  for (int ch = 0; ch < channel_count(type); ++ch)
    routes.push_back(channel_in_text(r, type, ch) + ": " + route_name(type, editor.state().display.input_mode, r.channel[ch].route));
  return {tr("Routing overview", "Routing-\xdc" "bersicht"),
          tr("Inputs of the outputs. ", "Eing\xe4nge der Ausg\xe4nge. ") + joined(routes, "; ")};
}

view_text chain_diagram_text(EditorHost&) {
  return {tr("Signal chain overview", "Signalkette-\xdc" "bersicht"),
          tr("Delay, level, crossover, EQ and dynamics of every output.",
             "Delay, Pegel, Crossover, EQ und Dynamik jedes Ausgangs.")};
}

view_text link_view_text(EditorHost&) {
  return {tr("Link simulation", "Link Simulation"),
          tr("How the linked amplifiers pass the inputs on under the chosen input mode and link modes.",
             "Wie die verlinkten Verst\xe4rker die Eing\xe4nge im gew\xe4hlten Eingangsmodus und Link-Modus weitergeben.")};
}

view_text system_chart_text(EditorHost& editor) {
  const preset_record& r = editor.record();
  const int type = editor.type();
  std::vector<Glib::ustring> outputs;
  for (int ch = 0; ch < channel_count(type); ++ch) outputs.push_back(channel_in_text(r, type, ch));
  return {tr("System response", "Systemfrequenzgang"),
          tr("The response of every output and their sum: ", "Der Frequenzgang jedes Ausgangs und ihre Summe: ") +
              joined(outputs, ", ")};
}

}  // namespace norvia
