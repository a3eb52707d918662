// What the crossover and EQ response views share: the handle state that the
// pages write and the views clamp, the frame every view paints around its
// curve, and the frequency label strip.
#pragma once

#include <cairomm/context.h>
#include <gtkmm.h>

#include <cstdint>

namespace norvia {

// Pixel size of every response view and of the frequency label strip below it.
constexpr int kResponseViewWidth = 846;
constexpr int kResponseViewHeight = 205;
constexpr int kResponseScaleHeight = 12;

// Crossover handles by crossover_slot(ch, section) (pixel columns).
extern std::int16_t x[8];
// EQ handles by eq_handle_slot(ch, i): bands 0..7, low shelf 8, high shelf 9
// (QSB61: band 1, band 2 or "Bass Dyn.", high shelf in slots 0..2).
extern std::int16_t x_peq[40];
extern std::int16_t y_peq[40];
extern int xo_select;   // 0 high-pass, 1 low-pass
extern int peq_select;  // 0..9
extern int peq_cnt;     // EQ handles of the model: 3 QSB61, else 10
extern int count_off;   // switched-off EQ handles at the last press
extern int peq_qsbbd;   // 2 while the QSB61 "Bass Dyn." handle is moved

// True while the record's factory-preset flag is set.
bool factory_preset();

// Step 1 and 2 of both views: the background, and for a factory preset the
// notice. Returns false when the curve and handles must be skipped.
bool response_view_begin(const Cairo::RefPtr<Cairo::Context>& cr);
// Steps 4 and 5: the white frame (unless factory) and the dB labels.
void response_view_end(const Cairo::RefPtr<Cairo::Context>& cr, bool framed);

// "draw" handler of the frequency label strips under both views.
bool on_expose_filter_txt(const Cairo::RefPtr<Cairo::Context>& cr);

// Pointer coordinate to a view column or row: truncation toward zero to 16 bits.
std::int16_t pointer_to_pixel(double coordinate);

}  // namespace norvia
