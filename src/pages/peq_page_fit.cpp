// The Parametric EQ page's "Fit EQ to Target…": the preview of the fit of
// one channel's bands and shelves through its measurement, and the fit.
#include "filters/target_fit.h"
#include "model/eq_sections.h"
#include "pages/fit_target_dialog.h"
#include "pages/peq_page.h"
#include "ui/dialogs.h"
#include "ui/edits.h"
#include "ui/text.h"
#include "views/response_views.h"

namespace norvia {

void PeqPage::fit_to_target(int ch) {
  if (ch < 0 || ch >= editor_.type()) return;
  if (refused_by_lock()) return;
  measurement_state& measurements = editor_.state().measurements;
  output_measurement& om = measurements.outputs[static_cast<std::size_t>(ch)];
  if (!om.attached()) {
    show_error(_("Attach a measurement to this output first."));
    return;
  }
  target_fit_settings settings = measurements.fit;
  settings.smoothing = om.smoothing;
  int response = Gtk::RESPONSE_CANCEL;
  target_fit_result result;
  {
    FitTargetDialog preview(&editor_.window(), editor_.record(), editor_.type(), ch, om.value, settings,
                            channel_in_text(editor_.record(), editor_.type(), ch));
    response = run_dialog(preview);
    // The choices stay for the next fit and for the target the views draw.
    measurements.fit = preview.settings();
    result = preview.result();
  }  // the preview is gone before the page changes
  ++measurements.generation;
  if (drawing_area_peq[ch] != nullptr) drawing_area_peq[ch]->queue_draw();
  if (response != Gtk::RESPONSE_APPLY || result.refusal != target_fit_refusal::none || !result.changed) return;
  // One edit: one undo step takes the whole fit back.
  begin_edit();
  const bool keep_bass_dyn = editor_.type() == kQSB61 && bass_dyn_on(editor_.record(), ch);
  if (editor_.record().dyn_ratio != result.record.dyn_ratio) editor_.record().dyn_ratio = result.record.dyn_ratio;
  apply_channel_sections(result.record, ch, keep_bass_dyn);
  commit_edit();
}

}  // namespace norvia
