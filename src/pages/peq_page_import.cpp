// The Parametric EQ page's "Import EQ...": the chooser, the preview and the
// import into one channel.
#include <string>

#include "filters/eq_parse.h"
#include "model/field_ref.h"
#include "pages/channel_setup_page.h"
#include "pages/eq_import_dialog.h"
#include "pages/peq_page.h"
#include "ui/dialogs.h"
#include "ui/edits.h"
#include "ui/text.h"
#include "views/response_views.h"

namespace norvia {

namespace {

constexpr int kQsbBassDyn = 3;  // QSB61 Sub channel column of "Bass Dyn."

void set_spin(Gtk::SpinButton* spin, double v) {
  if (spin != nullptr) spin->set_value(v);
}

void set_switch(Gtk::CheckButton* box, bool on) {
  if (box != nullptr) box->set_active(on);
}

}  // namespace

bool PeqPage::refused_by_lock() {
  if (editable()) return false;
  show_error(factory_preset(editor_.record()) ? _("Factory Preset (not editable)")
                                              : _("The parametric EQ is locked (Lock PEQ)."));
  return true;
}

void PeqPage::import_eq(int ch) {
  if (ch < 0 || ch >= editor_.type()) return;
  if (refused_by_lock()) return;
  const std::string path = choose_eq_file(&editor_.window());
  if (path.empty()) return;
  eq_file file;
  std::string error;
  if (!read_eq_file(path, &file, &error)) {
    show_error(with_reason(_("The EQ file could not be read!"), error));
    return;
  }
  const preset_record before = editor_.record();
  const int type = editor_.type();
  int response = Gtk::RESPONSE_CANCEL;
  eq_import_result result;
  {
    EqImportDialog preview(
        &editor_.window(), [&](double rate) { return norvia::import_eq(before, type, ch, file, rate); }, path);
    response = run_dialog(preview);
    result = preview.result();
  }  // the preview is gone before the page changes
  if (response == Gtk::RESPONSE_APPLY && result.imported > 0) apply_eq_import(result);
}

void PeqPage::apply_eq_import(const eq_import_result& result) {
  // Everything below is one edit: one undo step takes the whole import back.
  begin_edit();
  apply_channel_sections(result.record, result.channel, false);
  if (result.preamp.present) apply_gain(result);
  commit_edit();
}

void PeqPage::apply_channel_sections(const preset_record& record, int ch, bool keep_bass_dyn) {
  const channel_block& c = record.channel[ch];
  // Each section through its own controls, so the record, the curves, the
  // handles and the boxes follow as they do for a user's change: values
  // first, then the switch, whose handler stores the gain.
  auto section = [&](Gtk::CheckButton* box, Gtk::SpinButton* freq, Gtk::SpinButton* q, Gtk::SpinButton* gain,
                     int f, int q10, int g10) {
    if (g10 != 0) {
      set_spin(freq, f);
      set_spin(q, q10 / 10.0);
      set_spin(gain, g10 / 10.0);
    }
    set_switch(box, g10 != 0);
  };
  if (editor_.type() == kQSB61) {
    const int base = eq_column_slot(ch, 0);
    // With "Bass Dyn." kept, band 1 alone is the channel's to set.
    if (keep_bass_dyn) {
      section(eqonoff[base], peq_spin_freq[base], peq_spin_q[base], peq_spin_gain[base], c.peq[0].freq, c.peq[0].q,
              c.peq[0].gain);
      return;
    }
    // "Bass Dyn." first: while it is on, "PEQ 2" and "High Shelf" cannot be.
    if (ch == 0) set_switch(eqonoff[kQsbBassDyn], false);
    for (int k = 0; k < 2; ++k)
      section(eqonoff[base + k], peq_spin_freq[base + k], peq_spin_q[base + k], peq_spin_gain[base + k],
              c.peq[k].freq, c.peq[k].q, c.peq[k].gain);
    section(eqonoff[base + 2], peq_spin_freq[base + 2], nullptr, peq_spin_gain[base + 2], c.shelf[1].freq, 0,
            c.shelf[1].gain);
  } else {
    for (int b = 0; b < kPeqBands; ++b) {
      const int idx = eq_column_slot(ch, b);
      section(eqonoff[idx], peq_spin_freq[idx], peq_spin_q[idx], peq_spin_gain[idx], c.peq[b].freq, c.peq[b].q,
              c.peq[b].gain);
    }
    section(ls_onoff[ch], ls_spin_freq[ch], nullptr, ls_spin_gain[ch], c.shelf[0].freq, 0, c.shelf[0].gain);
    section(hs_onoff[ch], hs_spin_freq[ch], nullptr, hs_spin_gain[ch], c.shelf[1].freq, 0, c.shelf[1].gain);
  }
}

void PeqPage::apply_gain(const eq_import_result& result) {
  // Through the Channel Setup page's own spin button, so the slider, the
  // level texts and the record follow as for a typed level. The import sets
  // this channel's level only: with the remembered level already at the new
  // value, the other channels of a level group move by a step of zero.
  const int ch = result.channel;
  ChannelSetupPage& setup = editor_.page<ChannelSetupPage>();
  if (setup.spinner_gain[ch] == nullptr) return;
  const bool qsb = editor_.type() == kQSB61;
  const double db = qsb ? result.preamp.gain : result.preamp.gain / 10.0;
  editor_.state().display.last_gain[ch] = db;
  setup.spinner_gain[ch]->set_value(db);
}

}  // namespace norvia
