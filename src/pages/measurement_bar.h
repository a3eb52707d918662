// Measurements of the loudspeakers on the outputs: the row of controls that
// attaches one to an output ("Attach Measurement…", "Remove Measurement",
// the file it came from, the smoothing of its curve and, on the Parametric
// EQ page, "Fit EQ to Target…"), and the memory of which file belongs to
// which output of which preset, kept in the user's data folder and offered
// again when the preset is opened.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>

#include "pages/editor_host.h"

namespace norvia {

// The file of the remembered attachments in the user's data folder.
std::string measurement_links_file();

// The chooser for a measurement file, through the dialog seam; the chosen
// path, empty when the user cancels.
std::string choose_measurement_file(Gtk::Window* parent);

// Reads `path` and attaches it to output ch, remembering it for the preset.
// False with the reader's one-line reason.
bool attach_measurement(EditorHost& editor, int ch, const std::string& path, std::string* reason);
void remove_measurement(EditorHost& editor, int ch);

// The preset now has the file `preset` (absolute; after a save under a new
// name, or the first save of a new preset): its attachments are remembered
// under it from here on.
void remember_measurements_under(measurement_state& m, const std::string& preset);

// When the preset has remembered measurements whose files still exist,
// asks whether to attach them again and does so on Yes.
void offer_remembered_measurements(EditorHost& editor);

// A smoothing choice as the combos show it: "none", "1/6 octave".
Glib::ustring smoothing_choice_text(int fraction);

class MeasurementBar : public Gtk::Box {
 public:
  // `changed` runs after an attachment, a removal or a new smoothing; with
  // `fit` the bar has "Fit EQ to Target…", which calls it.
  MeasurementBar(EditorHost& editor, int ch, std::function<void()> changed, std::function<void()> fit = {});

  // "clicked" of the buttons.
  void attach();
  void remove();
  // Shows the output's attachment: the file's name, the buttons' sensitivity.
  void show_state();
  int channel() const { return ch_; }

  Gtk::Button* attach_button = nullptr;
  Gtk::Button* remove_button = nullptr;
  Gtk::Button* fit_button = nullptr;  // null without `fit`
  Gtk::ComboBoxText* smoothing_combo = nullptr;
  Gtk::Label* file_label = nullptr;

 private:
  void choose_smoothing();

  EditorHost& editor_;
  int ch_;
  std::function<void()> changed_;
  sigc::connection smoothing_changed_;
};

}  // namespace norvia
