// The System Response page: every output of the amplifier on one chart, the
// coherent sum of the outputs the user ticks "in sum" with their power sum,
// as magnitude, phase or group delay. It follows every edit on every page
// and undo and redo: the edit model tells it the record may have changed,
// and it evaluates again when it next draws.
#pragma once

#include <gtkmm.h>

#include "pages/editor_host.h"
#include "pages/editor_page.h"
#include "views/system_view.h"

namespace norvia {

class SystemResponsePage : public EditorPage, public sigc::trackable {
 public:
  static constexpr int kPageId = kPageSystemResponse;
  explicit SystemResponsePage(EditorHost& editor);
  ~SystemResponsePage() override;

  SystemChart* chart = nullptr;
  // Magnitude, phase, group delay.
  Gtk::RadioButton* quantity_radio[3] = {};
  // "in sum", one per channel of the model, null beyond it.
  Gtk::CheckButton* in_sum_check[kChannels] = {};
  Gtk::Label* output_label[kChannels] = {};
  // The hover read-out below the chart.
  Gtk::Label* readout = nullptr;

  // What the chart draws, brought up to date from the editor state (the
  // channels' responses) and the record; what the export writes.
  const system_chart_data& data();
  void export_chart();

  void reload_from_record() override;
  bool can_reload() const override { return true; }

 private:
  void follow_edit();
  void toggle_in_sum(int ch);
  void choose_quantity(system_quantity q);
  void show_outputs();
  void show_hover(double x);

  int channels_;
  system_chart_data data_;
  bool stale_ = true;
  unsigned measurement_generation_ = 0;  // of the measurements data_ was made with
  double hover_x_ = -1;
  sigc::connection record_changed_;
  sigc::connection name_changed_;
};

}  // namespace norvia
