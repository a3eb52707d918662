/*
 * Builds a titled group by nesting GTK containers, each handed to its parent through Gtk::manage;
 * the returned column has no parent yet, so the caller must pack it.
 */
#include "pages/titled_box.h"

namespace norvia {

Gtk::Widget* titled_box(const Glib::ustring& title, Gtk::Widget& body, int width, const char* band_style,
                        Gtk::EventBox** band_out) {
  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  auto* band = Gtk::manage(new Gtk::EventBox());
  band->set_visible_window(true);
  band->set_name(band_style);
  band->set_size_request(width, kBandHeight);
  auto* label = Gtk::manage(new Gtk::Label(title));
  band->add(*label);
  column->pack_start(*band, false, false, 0);

  auto* frame = Gtk::manage(new Gtk::EventBox());
  frame->set_visible_window(true);
  frame->set_name("bg_small");
  auto* inner = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  inner->set_border_width(6);
  inner->pack_start(body, false, false, 0);
  frame->add(*inner);
  // The frame takes any spare height, while the band keeps its own.
  column->pack_start(*frame, true, true, 0);
  // The band still belongs to the column; the caller's pointer is valid only as long as it lives.
  if (band_out != nullptr) *band_out = band;
  return column;
}

}  // namespace norvia
