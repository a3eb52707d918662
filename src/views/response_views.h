// What the crossover and EQ response views share: what they draw from (the
// record, its model and the editor state with the channels' responses and
// the handle positions that the pages write and the views clamp), the frame
// every view paints around its curve, and the frequency label strip.
#pragma once

#include <cairomm/context.h>
#include <gtkmm.h>

#include <cstdint>

#include "model/preset.h"
#include "views/editor_state.h"

namespace norvia {

// Pixel size of every response view and of the frequency label strip below it.
constexpr int kResponseViewWidth = 846;
constexpr int kResponseViewHeight = 205;
constexpr int kResponseScaleHeight = 12;

// What a view draws from and writes its handle positions into.
struct response_view_context {
  editor_state& state;
  const preset_record& record;
  int type;
};

// The context of the editor a page belongs to (any host with state(),
// record() and type(), as EditorHost has).
template <typename Host>
response_view_context view_context(Host& host) {
  return {host.state(), host.record(), host.type()};
}

// True while the record's factory-preset flag is set.
bool factory_preset(const preset_record& r);

// Every channel's response from the record as the editor opens it, into
// the editor state.
void refresh_responses(editor_state& state, const preset_record& r, int type);
// After a change of one section of channel ch (response_section).
void refresh_section(editor_state& state, const preset_record& r, int ch, int section);
// Channel ch's response with its complex products and the whole channel
// brought up to date (the pages keep only the dB values current while a
// handle moves, and other pages change the gain, polarity and delay).
const channel_response& current_response(editor_state& state, const preset_record& r, int ch);

// Step 1 and 2 of both views: the background, and for a factory preset the
// notice. Returns false when the curve and handles must be skipped.
bool response_view_begin(const Cairo::RefPtr<Cairo::Context>& cr, const preset_record& r);
// Steps 4 and 5: the white frame (unless factory) and the dB labels.
void response_view_end(const Cairo::RefPtr<Cairo::Context>& cr, bool framed);

// "draw" handler of the frequency label strips under both views.
bool on_expose_filter_txt(const Cairo::RefPtr<Cairo::Context>& cr);

// Pointer coordinate to a view column or row: truncation toward zero to 16 bits.
std::int16_t pointer_to_pixel(double coordinate);

}  // namespace norvia
