/*
 * Attaches measurement files to output channels and remembers, per preset, which file belongs to
 * which output, so that they can be offered again later. The attachments live in the editor's
 * state; the bars hold no copy and only show it. Attaching, removing and choosing a smoothing each
 * raise the generation counter and then refresh every bar in the window. The links go to a
 * per-user file under the name in preset_file, which must be set before anything can be remembered
 * or offered. A bar's own changed callback runs only after an action on that bar, not when the
 * free functions are called directly.
 */
#include "pages/measurement_bar.h"

#include <filesystem>
#include <memory>

#include "files/measurement_links.h"
#include "pages/editor_page.h"
#include "pages/eq_import_dialog.h"
#include "ui/dialogs.h"
#include "ui/signal_guard.h"
#include "ui/text.h"

namespace norvia {

namespace {

// "…" is not a Latin-1 character, so it is added to the translated text.
Glib::ustring with_ellipsis(const Glib::ustring& text) { return text + "\u2026"; }

measurement_state& measurements(EditorHost& editor) { return editor.state().measurements; }

// Loads the whole link list, changes one entry and writes the list back. While the preset has no
// file name nothing is stored; remember_measurements_under catches up once it gets one.
void remember(EditorHost& editor, int ch, const std::string& path) {
  const std::string& preset = measurements(editor).preset_file;
  if (preset.empty()) return;
  std::vector<measurement_link> links = load_measurement_links(measurement_links_file());
  if (!set_measurement_link(&links, preset, ch, path)) return;
  // Not being able to remember is no reason to refuse the measurement.
  save_measurement_links(measurement_links_file(), links, nullptr);
}

// Makes the path independent of the current directory, since it is stored and used in later
// sessions: "../m/a.txt" seen from /home/u/p becomes /home/u/m/a.txt. If that fails, the path is
// returned as given.
std::string absolute(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

// Every bar of the editor shows the attachments as they are now: a bar on
// another page or tab shows the same output.
void show_every_bar(EditorHost& editor) {
  // Walks the widget tree with an explicit stack instead of recursion. A bar is found only while
  // it is in this window's tree.
  std::vector<Gtk::Widget*> open{&editor.window()};
  while (!open.empty()) {
    Gtk::Widget* w = open.back();
    open.pop_back();
    if (auto* bar = dynamic_cast<MeasurementBar*>(w)) bar->show_state();
    if (auto* container = dynamic_cast<Gtk::Container*>(w))
      for (Gtk::Widget* child : container->get_children()) open.push_back(child);
  }
}

}  // namespace

std::string measurement_links_file() {
  return Glib::build_filename(Glib::get_user_data_dir(), "norvia-preset-editor", "measurements.tsv");
}

// An empty result means that nothing was chosen. The patterns are given in lower and upper case
// because file patterns can be case-sensitive; a mixed form such as "*.Txt" is not listed.
std::string choose_measurement_file(Gtk::Window* parent) {
  return choose_text_file(parent, tr("Attach Measurement", "Messung zuordnen"),
                          tr("Measurements (*.txt, *.frd, *.csv, *.tsv)", "Messungen (*.txt, *.frd, *.csv, *.tsv)"),
                          {"*.txt", "*.TXT", "*.frd", "*.FRD", "*.csv", "*.CSV", "*.tsv", "*.TSV"});
}

// Returns false for a channel the model does not have, leaving the reason untouched, or for a file
// that cannot be loaded. The file is read into a local measurement first, so a failed load keeps
// the previous attachment.
bool attach_measurement(EditorHost& editor, int ch, const std::string& path, std::string* reason) {
  if (ch < 0 || ch >= channel_count(editor.type())) return false;
  measurement m;
  const std::string full = absolute(path);
  if (!load_measurement(full, &m, reason)) return false;
  output_measurement& om = measurements(editor).outputs[static_cast<std::size_t>(ch)];
  om.path = full;
  om.value = std::move(m);
  ++measurements(editor).generation;
  remember(editor, ch, full);
  show_every_bar(editor);
  return true;
}

// The limit here is kChannels, not the model's channel count as in attach_measurement. The
// smoothing choice is not reset, so it applies again to the next measurement on this output.
void remove_measurement(EditorHost& editor, int ch) {
  if (ch < 0 || ch >= kChannels) return;
  output_measurement& om = measurements(editor).outputs[static_cast<std::size_t>(ch)];
  om.path.clear();
  om.value = measurement{};
  ++measurements(editor).generation;
  remember(editor, ch, {});
  show_every_bar(editor);
}

// Called with the preset's file name; an unchanged name does nothing. Outputs without a
// measurement are skipped, so links already stored under the new name for them stay.
void remember_measurements_under(measurement_state& m, const std::string& preset) {
  if (m.preset_file == preset) return;
  m.preset_file = preset;
  std::vector<measurement_link> links = load_measurement_links(measurement_links_file());
  bool any = false;
  for (int ch = 0; ch < kChannels; ++ch) {
    const output_measurement& om = m.outputs[static_cast<std::size_t>(ch)];
    // The call stands left of the || on purpose: with the operands swapped, once channel 0 had set
    // the flag, channel 2 would never be stored.
    if (om.attached()) any = set_measurement_link(&links, preset, ch, om.path) || any;
  }
  if (any) save_measurement_links(measurement_links_file(), links, nullptr);
}

void offer_remembered_measurements(EditorHost& editor) {
  const std::string& preset = measurements(editor).preset_file;
  if (preset.empty()) return;
  std::vector<measurement_link> offered;
  Glib::ustring list;
  for (const measurement_link& l : links_of(load_measurement_links(measurement_links_file()), preset)) {
    std::error_code ec;
    // The error_code overload keeps a missing or unreadable path from throwing; such links are
    // just not offered. The next test keeps an output's present measurement from being replaced.
    if (l.channel >= channel_count(editor.type()) || !std::filesystem::is_regular_file(l.measurement, ec)) continue;
    if (measurements(editor).outputs[static_cast<std::size_t>(l.channel)].attached()) continue;
    offered.push_back(l);
    list += "\n" + channel_in_text(editor.record(), editor.type(), l.channel) + ": " +
            Glib::filename_display_name(l.measurement);
  }
  if (offered.empty()) return;
  Gtk::MessageDialog question(editor.window(),
                              tr("Attach the measurements used with this preset before?",
                                 "Die Messungen wieder zuordnen, die mit diesem Preset verwendet wurden?"),
                              false, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_YES_NO, true);
  question.set_title(tr("Attach Measurement", "Messung zuordnen"));
  // Each entry begins with a line break, so the first character is dropped. The list cannot be
  // empty here, as the function has returned if nothing is offered.
  question.set_secondary_text(list.substr(1));
  if (run_dialog(question) != Gtk::RESPONSE_YES) return;
  // A file that fails is reported and the loop goes on with the others.
  for (const measurement_link& l : offered) {
    std::string reason;
    if (!attach_measurement(editor, l.channel, l.measurement, &reason))
      show_error(with_reason(tr("The measurement could not be read!", "Die Messung konnte nicht gelesen werden!"), reason));
  }
}

MeasurementBar::MeasurementBar(EditorHost& editor, int ch, std::function<void()> changed, std::function<void()> fit)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6), editor_(editor), ch_(ch), changed_(std::move(changed)) {
  attach_button = Gtk::manage(new Gtk::Button(with_ellipsis(tr("Attach Measurement", "Messung zuordnen"))));
  attach_button->signal_clicked().connect([this] { attach(); });
  pack_start(*attach_button, false, false, 0);
  remove_button = Gtk::manage(new Gtk::Button(tr("Remove Measurement", "Messung entfernen")));
  remove_button->signal_clicked().connect([this] { remove(); });
  pack_start(*remove_button, false, false, 0);

  // The text is Latin-1, where \xe4 is the umlaut. The escape ends at the "t" because that is no
  // hex digit; before a letter from a to f the literal would have to be split.
  auto* smoothing_label = Gtk::manage(new Gtk::Label(tr("Smoothing:", "Gl\xe4ttung:")));
  pack_start(*smoothing_label, false, false, 0);
  smoothing_combo = Gtk::manage(new Gtk::ComboBoxText());
  // The number itself is the row's id, which choose_smoothing parses back: 3 would give id "3" and
  // the text "1/3 octave", while 0 reads "none".
  for (int f : kSmoothingChoices)
    smoothing_combo->append(std::to_string(f), f == 0 ? tr("none", "keine") : "1/" + std::to_string(f) + " " + tr("octave", "Oktave"));
  pack_start(*smoothing_combo, false, false, 0);
  smoothing_changed_ = smoothing_combo->signal_changed().connect([this] { choose_smoothing(); });

  // Without a fit function there is no button, and fit_button has to be tested before use.
  if (fit) {
    fit_button = Gtk::manage(new Gtk::Button(with_ellipsis(tr("Fit EQ to Target", "EQ an Ziel anpassen"))));
    fit_button->signal_clicked().connect(std::move(fit));
    pack_start(*fit_button, false, false, 0);
  }
  file_label = Gtk::manage(new Gtk::Label());
  file_label->set_ellipsize(Pango::ELLIPSIZE_MIDDLE);
  file_label->set_max_width_chars(48);
  file_label->set_halign(Gtk::ALIGN_START);
  pack_start(*file_label, true, true, 0);
  // Must come last, since it touches the buttons, the combo and the label made above.
  show_state();
}

void MeasurementBar::attach() {
  const std::string path = choose_measurement_file(&editor_.window());
  if (path.empty()) return;
  std::string reason;
  if (!attach_measurement(editor_, ch_, path, &reason)) {
    show_error(with_reason(tr("The measurement could not be read!", "Die Messung konnte nicht gelesen werden!"), reason));
    return;
  }
  if (changed_) changed_();
}

void MeasurementBar::remove() {
  remove_measurement(editor_, ch_);
  if (changed_) changed_();
}

void MeasurementBar::choose_smoothing() {
  output_measurement& om = editor_.state().measurements.outputs[static_cast<std::size_t>(ch_)];
  const Glib::ustring id = smoothing_combo->get_active_id();
  // No active row gives an empty id, on which std::stoi would throw.
  if (id.empty()) return;
  om.smoothing = std::stoi(id.raw());
  ++editor_.state().measurements.generation;
  show_every_bar(editor_);
  if (changed_) changed_();
}

void MeasurementBar::show_state() {
  const output_measurement& om = editor_.state().measurements.outputs[static_cast<std::size_t>(ch_)];
  const bool on = om.attached();
  remove_button->set_sensitive(on);
  smoothing_combo->set_sensitive(on);
  if (fit_button != nullptr) fit_button->set_sensitive(on);
  {
    // Setting the row would otherwise run choose_smoothing, which raises the generation and
    // refreshes every bar again, this one included.
    const blocked quiet(smoothing_changed_);
    smoothing_combo->set_active_id(std::to_string(om.smoothing));
  }
  if (!on) {
    file_label->set_text(tr("No measurement", "Keine Messung"));
    file_label->set_tooltip_text("");
    return;
  }
  // File names need not be UTF-8, which GTK labels require, so they are converted for display. The
  // label has the bare name, the tooltip the full path.
  Glib::ustring text = Glib::filename_display_basename(om.path);
  if (om.value.phase_derived) text += tr(" (phase derived)", " (Phase abgeleitet)");
  file_label->set_text(text);
  file_label->set_tooltip_text(Glib::filename_display_name(om.path));
}

}  // namespace norvia
