// The Link Simulation page (RK614 and RK856): how linked amplifiers pass their
// inputs on.
#include "pages/link_simulation_page.h"

#include <algorithm>

#include "ui/input_mode.h"
#include "ui/signal_guard.h"
#include "link/routs.h"
#include "model/routing.h"
#include "pages/titled_box.h"
#include "pages/view_descriptions.h"
#include "ui/make_widgets.h"
#include "ui/text.h"
#include "views/link_view.h"
#include "views/routing_view.h"

namespace norvia {

namespace {

constexpr int kComboWidth = 150;
constexpr int kGroupSpacing = 20;

}  // namespace

LinkSimulationPage::LinkSimulationPage(EditorHost& editor) : EditorPage(editor, kPageId) {
  const int type = editor.type();
  // RK856 has a second link mode. On RK614 combobox_lsim_lmb stays null, and that null, not the
  // type, is what the methods below test.
  const bool rk856 = type == kRK856;

  combobox_lsim_im = make_input_mode_combo(type, kComboWidth);
  // The combos get their rows before any handler is connected, so filling the page does not run
  // change_link and write half-built choices into the state.
  combobox_lsim_im->set_active(display().input_mode);
  combobox_lsim_lma = make_link_mode_combo(type, kComboWidth);
  combobox_lsim_lma->set_active(display().link_modes[0]);

  auto* groups = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, kGroupSpacing));
  groups->set_border_width(10);
  groups->pack_start(*titled_box(_("Input-Mode:"), *combobox_lsim_im), false, false, 0);
  groups->pack_start(*titled_box(_("Channel A Link:"), *combobox_lsim_lma), false, false, 0);
  if (rk856) {
    combobox_lsim_lmb = make_link_mode_combo(kRK856, kComboWidth);
    combobox_lsim_lmb->set_active(display().link_modes[1]);
    groups->pack_start(*titled_box(_("Channel B Link:"), *combobox_lsim_lmb), false, false, 0);
  }
  content->pack_start(*groups, false, false, 0);

  drawing_area_lsim = make_link_view(type, display());
  describe_view(*drawing_area_lsim, [this] { return link_view_text(editor_); });
  auto* drawing_row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  drawing_row->pack_start(*drawing_area_lsim, false, false, 10);
  content->pack_start(*drawing_row, false, false, 0);

  // The text is split over two labels, one below the other, and each half is translated on its
  // own, so a translation has to break at the same place.
  const Glib::ustring notes[2] = {
      _("The Link Simulation illustrates the Link Routing. Link Mode and Input Mode are not part of the preset"),
      _("and must be set on device or by the Remote Control Module."),
  };
  for (const Glib::ustring& line : notes) {
    auto* note = Gtk::manage(new Gtk::Label(line));
    note->set_name("tred");
    note->set_halign(Gtk::ALIGN_START);
    note->set_margin_start(10);
    content->pack_start(*note, false, false, 0);
  }

  conn_im_ = combobox_lsim_im->signal_changed().connect(sigc::mem_fun(*this, &LinkSimulationPage::change_link));
  conn_lma_ = combobox_lsim_lma->signal_changed().connect(sigc::mem_fun(*this, &LinkSimulationPage::change_link));
  // On RK614 conn_lmb_ stays empty; blocking or disconnecting an empty connection does nothing, so
  // later code need not test it.
  if (combobox_lsim_lmb != nullptr)
    conn_lmb_ = combobox_lsim_lmb->signal_changed().connect(sigc::mem_fun(*this, &LinkSimulationPage::change_link));
  mode_changed_ = input_mode_changed().connect(sigc::mem_fun(*this, &LinkSimulationPage::show_input_mode));
}

// The class does not itself derive from sigc::trackable, so the connections are cut by hand.
// Otherwise a later input mode change could call into a destroyed page.
LinkSimulationPage::~LinkSimulationPage() {
  mode_changed_.disconnect();
  conn_im_.disconnect();
  conn_lma_.disconnect();
  conn_lmb_.disconnect();
}

// One handler serves all the combos: whichever changed, every row is read again and stored. A
// combo without an active row reports -1, which is stored as 0.
void LinkSimulationPage::change_link() {
  const int type = editor_.type();
  display_state& d = display();
  d.link_modes[0] = std::max(0, combobox_lsim_lma->get_active_row_number());
  if (combobox_lsim_lmb != nullptr) d.link_modes[1] = std::max(0, combobox_lsim_lmb->get_active_row_number());
  // The routing page follows through the shared input mode.
  set_input_mode(d.input_mode, type, std::max(0, combobox_lsim_im->get_active_row_number()));
  drawing_area_lsim->queue_draw();
  queue_overview_redraw();
}

void LinkSimulationPage::reload_from_record() {
  // Nothing of the record shows here, and neither the link modes nor the
  // input mode are part of an edit: the combos keep the user's choice, and
  // the matrix is drawn for it.
  blocked guard({&conn_im_, &conn_lma_, &conn_lmb_});
  // This is a reference to the live state, so the guard matters. Without it, with link mode 2
  // stored and row 0 shown, setting the input mode could run change_link, which would write 0 over
  // the 2 before the next line reads it.
  const display_state& d = display();
  combobox_lsim_im->set_active(d.input_mode);
  combobox_lsim_lma->set_active(d.link_modes[0]);
  if (combobox_lsim_lmb != nullptr) combobox_lsim_lmb->set_active(d.link_modes[1]);
  drawing_area_lsim->queue_draw();
}

void LinkSimulationPage::show_input_mode(int mode) {
  // A window being torn down keeps its pages until the loop is idle; its
  // widgets are gone already.
  if (editor_.closing()) return;
  // When the change came from this page's own combo, the row already matches and is left alone.
  // Otherwise the handler is blocked, so that showing the mode does not set it again.
  if (combobox_lsim_im->get_active_row_number() != mode) {
    blocked guard(conn_im_);
    combobox_lsim_im->set_active(mode);
  }
  // The redraw stands outside the test because the matrix depends on the mode even when the combo
  // already shows it.
  drawing_area_lsim->queue_draw();
}

}  // namespace norvia
