// Importing measured EQ filters into a channel from the Parametric EQ page:
// the chooser for the filter file and the preview, which shows the response
// the file asks for beside the channel's response after the import, in the
// response view's style, with the fidelity report below.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "filters/eq_import.h"

namespace norvia {

// Runs an open chooser titled `title` through the dialog seam, with a filter
// `filter_name` of `patterns` and one of all files. Returns the chosen
// path, empty when the user cancels.
std::string choose_text_file(Gtk::Window* parent, const Glib::ustring& title, const Glib::ustring& filter_name,
                             std::initializer_list<const char*> patterns);

// Runs the file chooser for a filter text file through the dialog seam.
// Returns the chosen path, empty when the user cancels.
std::string choose_eq_file(Gtk::Window* parent);

// The preview; run it with run_dialog. Gtk::RESPONSE_APPLY takes result(),
// anything else leaves the preset alone. Apply is insensitive when nothing
// could be imported. The file's sample rate can be chosen in the preview
// (a filter file seldom says what rate its filters were designed for);
// each choice imports anew through `import`, which takes the chosen rate
// (0: the file's own, else 48 kHz).
class EqImportDialog : public Gtk::Dialog {
 public:
  using importer = std::function<eq_import_result(double chosen_rate)>;
  EqImportDialog(Gtk::Window* parent, importer import, const std::string& file_name);

  const eq_import_result& result() const { return result_; }
  Gtk::ComboBoxText& rate_choice() { return rate_; }
  Gtk::DrawingArea& curves() { return curves_; }
  Gtk::Label& verdict() { return verdict_; }
  Gtk::TextView& report() { return report_; }
  Gtk::Button* apply_button() { return apply_; }

  // "draw" of the curve view: background, the file's curve, the channel's
  // curve, frame and dB labels.
  bool draw_curves(const Cairo::RefPtr<Cairo::Context>& cr);

 private:
  void show_result();

  importer import_;
  eq_import_result result_;
  std::vector<double> rates_;  // the rate of each entry of rate_
  Gtk::ComboBoxText rate_;
  Gtk::Label verdict_;
  Gtk::DrawingArea curves_;
  Gtk::DrawingArea scale_;
  Gtk::TextView report_;
  Gtk::ScrolledWindow scroll_;
  Gtk::Button* apply_ = nullptr;
};

}  // namespace norvia
