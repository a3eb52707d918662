// Importing measured EQ filters into a channel from the Parametric EQ page:
// the chooser for the filter file and the preview, which shows the response
// the file asks for beside the channel's response after the import, in the
// response view's style, with the fidelity report below.
#pragma once

#include <gtkmm.h>

#include <string>

#include "filters/eq_import.h"

namespace norvia {

// Runs the file chooser for a filter text file through the dialog seam.
// Returns the chosen path, empty when the user cancels.
std::string choose_eq_file(Gtk::Window* parent);

// The preview; run it with run_dialog. Gtk::RESPONSE_APPLY takes the import,
// anything else leaves the preset alone. Apply is insensitive when nothing
// could be imported.
class EqImportDialog : public Gtk::Dialog {
 public:
  EqImportDialog(Gtk::Window* parent, const eq_import_result& result, const std::string& file_name);

  Gtk::DrawingArea& curves() { return curves_; }
  Gtk::TextView& report() { return report_; }
  Gtk::Button* apply_button() { return apply_; }

  // "draw" of the curve view: background, the file's curve, the channel's
  // curve, frame and dB labels.
  bool draw_curves(const Cairo::RefPtr<Cairo::Context>& cr);

 private:
  eq_import_result result_;
  Gtk::DrawingArea curves_;
  Gtk::DrawingArea scale_;
  Gtk::TextView report_;
  Gtk::ScrolledWindow scroll_;
  Gtk::Button* apply_ = nullptr;
};

}  // namespace norvia
