/*
 * Puts together the title and description of each view from the current record, holding no state,
 * so that asking again after an edit gives the new text. The response views name the filters and
 * sections in use, the routing and system texts go through all outputs of the model, and the chain
 * and link texts are fixed and ignore the editor.
 */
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
  // Type 0 depends on the section: it means "off" for the low-pass but a real filter, "Q 1.2", for
  // the high-pass. A value outside 0 to 2 gives "?" instead of failing.
  switch (filter_type) {
    case 0: return section == kLowPass ? _("off") : Glib::ustring("Q 1.2");
    case 1: return "Butterworth 2.";
    case 2: return "Linkwitz-Riley 4.";
    default: return "?";
  }
}

Glib::ustring joined(const std::vector<Glib::ustring>& parts, const char* separator) {
  // The separator goes in only once there is text, so "PEQ 1" and "High Shelf" with ", " give "PEQ
  // 1, High Shelf", and an empty list gives an empty text.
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
  // Entry 0 of xo is the high-pass and entry 1 the low-pass. A channel without a high-pass leaves
  // it out altogether instead of calling it off.
  if (has_high_pass(type, ch)) parts.push_back(_("High Pass: ") + filter_type_name(kHighPass, xo[0].type));
  parts.push_back(_("Low Pass: ") + filter_type_name(kLowPass, xo[1].type));
  return {_("Crossover response, ") + channel_in_text(r, type, ch),
          joined(parts, "; ")};
}

view_text eq_view_text(EditorHost& editor, int ch) {
  const preset_record& r = editor.record();
  const int type = editor.type();
  std::vector<Glib::ustring> on;
  if (type == kQSB61) {
    const char* const titles[4] = {"PEQ 1", "PEQ 2", "High Shelf", "Bass Dyn."};
    // The column is both the index into titles and the section number asked for, so the two orders
    // must match. Bass Dyn. is skipped on channels that do not have it.
    for (int column = 0; column < 4; ++column)
      if ((column != kQsbSectionBassDyn || has_bass_dyn(type, ch)) && section_switch_on(editor, ch, column))
        on.push_back(titles[column]);
  } else {
    // Bands count from 0 in the model and from 1 in the text: band 0 is read as "PEQ 1". The
    // shelves have section numbers of their own and follow the bands.
    for (int band = 0; band < eq_band_count(type); ++band)
      if (section_switch_on(editor, ch, band)) on.push_back("PEQ " + std::to_string(band + 1));
    if (section_switch_on(editor, ch, kSectionLowShelf)) on.push_back("Low Shelf");
    if (section_switch_on(editor, ch, kSectionHighShelf)) on.push_back("High Shelf");
  }
  return {_("EQ response, ") + channel_in_text(r, type, ch),
          on.empty() ? _("No EQ section is on")
                     : _("On: ") + joined(on, ", ")};
}

view_text routing_diagram_text(EditorHost& editor) {
  const preset_record& r = editor.record();
  const int type = editor.type();
  std::vector<Glib::ustring> routes;
  // The name of a route depends on the input mode as well as on its number, so the same record can
  // read differently after a change of mode.
  for (int ch = 0; ch < channel_count(type); ++ch)
    routes.push_back(channel_in_text(r, type, ch) + ": " + route_name(type, editor.state().display.input_mode, r.channel[ch].route));
  return {_("Routing overview"),
          _("Inputs of the outputs. ") + joined(routes, "; ")};
}

view_text chain_diagram_text(EditorHost&) {
  return {_("Signal chain overview"),
          _("Delay, level, crossover, EQ and dynamics of every output.")};
}

view_text link_view_text(EditorHost&) {
  return {_("Link simulation"),
          _("How the linked amplifiers pass the inputs on under the chosen input mode and link modes.")};
}

view_text system_chart_text(EditorHost& editor) {
  const preset_record& r = editor.record();
  const int type = editor.type();
  std::vector<Glib::ustring> outputs;
  // Muted outputs and those left out of the sum are listed too.
  for (int ch = 0; ch < channel_count(type); ++ch) outputs.push_back(channel_in_text(r, type, ch));
  return {_("System response"),
          _("The response of every output and their sum: ") +
              joined(outputs, ", ")};
}

}  // namespace norvia
