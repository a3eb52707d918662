/*
 * Keeps the channels' stored responses in step with the preset record and paints what surrounds a
 * curve. A changed section is recomputed alone, while a full refresh replaces all the responses.
 * Readers go through current_response, which completes stale parts just before they are used. A
 * view paints the grid first, its curve and handles only if response_view_begin returned true, and
 * last the frame and dB labels.
 */
#include "views/response_views.h"

#include <cmath>
#include <limits>

#include "drawing/draw.h"
#include "model/preset.h"
#include "ui/text.h"

namespace norvia {

bool factory_preset(const preset_record& r) { return (r.lock & kLockFactory) != 0; }

void refresh_responses(editor_state& state, const preset_record& r, int type) {
  // The views draw magnitudes; the complex products follow on first read.
  state.responses = open_responses(r, type, false);
}

void refresh_section(editor_state& state, const preset_record& r, int ch, int section) {
  if (ch < 0 || ch >= kChannels) return;
  update_section(&state.responses[static_cast<std::size_t>(ch)], r, section);
}

const channel_response& current_response(editor_state& state, const preset_record& r, int ch) {
  // A channel out of range reads channel 0, since a reference must be returned; refresh_section
  // ignores such a channel instead.
  channel_response& resp = state.responses[static_cast<std::size_t>(ch < 0 || ch >= kChannels ? 0 : ch)];
  if (!level_current(resp, r))
    update_level(&resp, r);
  else if (!resp.products_current)
    update_products(&resp);
  return resp;
}

bool response_view_begin(const Cairo::RefPtr<Cairo::Context>& cr, const preset_record& r) {
  cr->set_source(response_grid_surface(surface_scale(cr)), 0, 0);
  cr->paint();
  if (!factory_preset(r)) return true;
  cr->set_source_rgb(1, 1, 1);
  cr->select_font_face("sans-serif", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_BOLD);
  cr->set_font_size(16);
  // The German text is longer and starts further left.
  cr->move_to(txt_language == 1 ? 299 : 329, 91);
  cr->show_text(_("Filter settings hidden").raw());
  return false;
}

void response_view_end(const Cairo::RefPtr<Cairo::Context>& cr, bool framed) {
  if (framed) {
    cr->set_line_width(2);
    cr->set_source_rgb(1, 1, 1);
    cr->rectangle(0.5, 0.5, 812, 204);
    cr->stroke();
  }
  // The frame's right stroke ends at 812.5 + 1 = 813.5, so labels from column 814 do not overlap
  // it.
  cr->set_source(db_labels_surface(surface_scale(cr)), 814, 0);
  cr->paint();
}

bool on_expose_filter_txt(const Cairo::RefPtr<Cairo::Context>& cr) {
  cr->set_source(frequency_labels_surface(surface_scale(cr)), 0, 0);
  cr->paint();
  return false;
}

// The negated first test also catches NaN, whose cast would be undefined, and gives -32768.
// Otherwise 12.9 becomes 12 and -0.5 becomes 0.
std::int16_t pointer_to_pixel(double coordinate) {
  // Pointer positions lie within the view; saturate rather than overflow for
  // a grab that wanders far outside it.
  if (!(coordinate > std::numeric_limits<std::int16_t>::min())) return std::numeric_limits<std::int16_t>::min();
  if (coordinate > std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(std::trunc(coordinate));
}

}  // namespace norvia
