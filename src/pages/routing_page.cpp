// The Routing & Overview page: the input mode, per channel routing, and
// the routing overview diagrams.
#include "pages/routing_page.h"

#include "ui/input_mode.h"
#include "model/routing.h"
#include "pages/locks.h"
#include "ui/edits.h"
#include "ui/make_widgets.h"
#include "ui/signal_guard.h"
#include "ui/text.h"
#include "views/routing_view.h"

namespace norvia {

namespace {

// A group of the page: a blue title band over a "bg_small" body.
Gtk::Widget* titled(const Glib::ustring& title, Gtk::Widget& body) {
  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  auto* band = Gtk::manage(new Gtk::EventBox());
  band->set_visible_window(true);
  band->set_name("tblue1");
  band->set_size_request(-1, 26);
  auto* label = Gtk::manage(new Gtk::Label(title));
  band->add(*label);
  auto* frame = Gtk::manage(new Gtk::EventBox());
  frame->set_name("bg_small");
  body.set_margin_start(10);
  body.set_margin_end(10);
  body.set_margin_top(6);
  body.set_margin_bottom(6);
  frame->add(body);
  column->pack_start(*band, false, false, 0);
  column->pack_start(*frame, false, false, 0);
  return column;
}

Gtk::ComboBoxText* make_input_combo(int type) {
  switch (type) {
    case kRK614:
      return make_input_mode_combo(kRK614, 150);
    case kQSB61:
      return make_input_mode_combo(kQSB61, 150);
    default:
      return make_input_mode_combo(kRK856, -1);
  }
}

// The title of channel n's route box. The bass system's outputs are the
// Sub, A and B, as Channel Setup, Channel Tools and the diagrams call them.
Glib::ustring output_title(int type, int n) {
  static const char* const titles[kChannels] = {N_("Output A:"), N_("Output B:"), N_("Output C:"), N_("Output D:")};
  static const char* const titles_qsb[3] = {N_("Output Sub:"), N_("Output A:"), N_("Output B:")};
  if (type == kQSB61 && n < 3) return _(titles_qsb[n]);
  return _(titles[n]);
}

}  // namespace

RoutingPage::RoutingPage(EditorHost& editor) : EditorPage(editor, kPageId), channels_(editor.type()) {
  const int type = editor.type();
  if (type != kQSB61) {
    check_lock_rout = add_header_lock("Lock Routing & Polarity", kLockRouting, 0);
    add_header_separator();
  }
  // The one status bar with a text: the input mode is set on the amplifier,
  // not in the preset.
  statusbar->set_name("sbar");
  statusbar->push(_("Note: Don`t forget to set input mode on your device!"));

  // The input mode and one framed route combo per channel, in a row.
  auto* controls = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 20));
  combo_input = make_input_combo(type);
  controls->pack_start(*titled(_("Input-Mode:"), *combo_input), false, false, 0);
  for (int n = 0; n < channels_; ++n) {
    combobox_rout[n] = make_combobox(nullptr, nullptr, nullptr, type == kQSB61 ? 125 : 120);
    auto* body = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
    auto* label = Gtk::manage(new Gtk::Label(_("Input Routing:")));
    label->set_halign(Gtk::ALIGN_START);
    body->pack_start(*label, false, false, 0);
    body->pack_start(*combobox_rout[n], false, false, 0);
    controls->pack_start(*titled(output_title(type, n), *body), false, false, 0);
    editor.locks().add_widget(*combobox_rout[n], kLockRouting);
  }
  controls->set_margin_start(10);
  controls->set_margin_top(10);
  content->pack_start(*controls, false, false, 0);

  const overview_areas areas = make_overview(editor, 0, 1);
  draw_area_routing = areas.routing;
  draw_area_routing2 = areas.chain;
  draw_area_routing2->set_tooltip_text(_("Click on the icons to edit."));
  draw_area_routing2->signal_button_press_event().connect(
      [&editor](GdkEventButton* event) { return show_chain_block(editor, event); });
  areas.row->set_margin_start(10);
  areas.row->set_margin_top(20);
  content->pack_start(*areas.row, false, false, 0);

  // The combos show the record and the input mode before any handler runs:
  // building the page is no change of the preset's.
  combo_input->set_active(display().input_mode);
  fill_route_combos();
  for (int n = 0; n < channels_; ++n)
    conn_rout_[n] = combobox_rout[n]->signal_changed().connect([this, n] { change_routing(n); });
  conn_input_ = combo_input->signal_changed().connect([this] { change_routing(kInputModeData); });
  // A mode chosen on the Link Simulation page is chosen here too, as if
  // the user had picked it in this combo.
  conn_mode_ = input_mode_changed().connect([this](int m) {
    if (combo_input->get_active_row_number() != m) combo_input->set_active(m);
  });
}

RoutingPage::~RoutingPage() {
  conn_input_.disconnect();
  conn_mode_.disconnect();
  for (sigc::connection& c : conn_rout_) c.disconnect();
}

void RoutingPage::fill_route_combo(int n) {
  blocked guard(conn_rout_[n]);
  combobox_rout[n]->remove_all();
  const int mode = display().input_mode;
  for (int r = 0; r < route_count(channels_); ++r) combobox_rout[n]->append(route_name(channels_, mode, r));
}

void RoutingPage::select_route(int n) {
  // A route beyond the model's table (a damaged or foreign file) shows no
  // entry and stays as it is.
  const int route = editor_.record().channel[n].route;
  combobox_rout[n]->set_active(route < route_count(channels_) ? route : -1);
}

void RoutingPage::fill_route_combos() {
  for (int n = 0; n < channels_; ++n) {
    fill_route_combo(n);
    blocked guard(conn_rout_[n]);
    select_route(n);
  }
}

void RoutingPage::change_routing(int data) {
  if (data >= 0 && data < channels_ && data < kChannels) {
    const int route = combobox_rout[data]->get_active_row_number();
    // No entry chosen: nothing the record could hold. Choosing a channel's
    // route again after a refill is no change of the preset's.
    if (route >= 0 && route != editor_.record().channel[data].route) {
      mark_preset_changed();
      editor_.record().channel[data].route = static_cast<std::uint8_t>(route);
    }
  } else if (data == kInputModeData) {
    // The input mode is set on the amplifier, not stored in the preset: a
    // change of it leaves the preset as saved.
    const int mode = combo_input->get_active_row_number();
    if (mode < 0) return;
    // The Link Simulation page follows.
    set_input_mode(display().input_mode, channels_, mode);
    // Refilled with the handlers blocked, then each channel's route chosen
    // again with its handler running, which stores the same route.
    for (int n = 0; n < channels_; ++n) {
      fill_route_combo(n);
      select_route(n);
    }
  }
  queue_overview_redraw();
}

void RoutingPage::reload_from_record() {
  {
    blocked guard(conn_input_);
    combo_input->set_active(display().input_mode);
  }
  fill_route_combos();
  // This page exists whenever the editor does, so it shows the locks again
  // for every page's boxes.
  reload_locks(editor_);
  queue_overview_redraw();
}

Gtk::Widget* RoutingPage::widget_for(const field_ref& ref) {
  if (ref.field == field_id::route) return widget_at(combobox_rout, ref.channel);
  if (ref.field == field_id::lock && ref.index == kLockRouting) return check_lock_rout;
  return nullptr;
}

}  // namespace norvia
