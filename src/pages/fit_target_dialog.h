// "Fit EQ to Target": the settings of a fit of one channel's bands and
// shelves to a target through the output's measurement (range, maximum
// boost, smoothing, target), and its preview, recomputed as they change:
// the prediction before and after beside the target in the response view's
// style, the largest and the RMS deviation before and after, and the report
// that nvp fit prints.
#pragma once

#include <gtkmm.h>

#include <string>
#include <vector>

#include "filters/measurement.h"
#include "filters/target_fit.h"
#include "model/preset.h"

namespace norvia {

// Run it with run_dialog; Gtk::RESPONSE_APPLY takes result(), anything else
// leaves the preset alone. Apply is insensitive while the fit is refused or
// changes nothing.
class FitTargetDialog : public Gtk::Dialog {
 public:
  FitTargetDialog(Gtk::Window* parent, const preset_record& record, int type, int ch, const measurement& m,
                  const target_fit_settings& settings, const Glib::ustring& channel);
  ~FitTargetDialog() override;

  const target_fit_result& result() const { return result_; }
  const target_fit_settings& settings() const { return settings_; }

  Gtk::SpinButton low_spin, high_spin, boost_spin, tilt_spin;
  Gtk::ComboBoxText smoothing_combo;
  Gtk::RadioButton flat_radio, tilt_radio, curve_radio;
  Gtk::Button curve_button;
  Gtk::Label curve_label, before_label, after_label;
  Gtk::DrawingArea curves;
  Gtk::TextView report;
  Gtk::Button* apply_button = nullptr;

  // "draw" of the preview: background, target, before and after, frame.
  bool draw_curves(const Cairo::RefPtr<Cairo::Context>& cr);
  // Reads the controls and fits again.
  void refit();

 private:
  void choose_curve();

  preset_record record_;
  int type_, ch_;
  const measurement& measurement_;
  Glib::ustring channel_;
  target_fit_settings settings_;
  target_fit_result result_;
  Gtk::DrawingArea scale_;
  Gtk::ScrolledWindow scroll_;
  bool building_ = true;
  // The controls' handlers, cut before the members go: a spin button that
  // loses its window on the way out reports a change of value.
  std::vector<sigc::connection> handlers_;
};

}  // namespace norvia
