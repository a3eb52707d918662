/*
 * Checks the open preset and shows the result twice: as a status line under the notebook and as a
 * list in a panel that is built on first use. An edit only marks the findings stale and queues one
 * refresh for idle time. A caller that needs them sooner, such as the save question, gets them
 * recomputed on the spot. The panel's rows refer by index to a copy of the findings they were
 * filled from, and that copy leads from a row to its setting.
 */
#include "editor/preset_check_panel.h"

#include "editor/editor_window.h"
#include "ui/channel_names.h"
#include "ui/dialogs.h"
#include "ui/edits.h"
#include "ui/text.h"
#include "ui/windows.h"
#include "views/response_views.h"

namespace norvia {

namespace {

const char* icon_of(finding_severity s) {
  switch (s) {
    case finding_severity::error: return "dialog-error";
    case finding_severity::warning: return "dialog-warning";
    case finding_severity::note: return "dialog-information";
  }
  return "dialog-information";
}

// "1 error" / "2 errors" in the current language.
Glib::ustring counted(int n, const Glib::ustring& one, const Glib::ustring& many) {
  // The plural text needs its %1, which compose replaces with n; the singular is returned as it
  // stands.
  return n == 1 ? one : Glib::ustring::compose(many, n);
}

}  // namespace

// A severity with a count of zero is left out: 2 errors, 0 warnings and 1 note give "2 errors, 1
// note".
Glib::ustring finding_summary(const finding_counts& n) {
  std::vector<Glib::ustring> parts;
  if (n.errors > 0) parts.push_back(counted(n.errors, _("1 error"), _("%1 errors")));
  if (n.warnings > 0)
    parts.push_back(counted(n.warnings, _("1 warning"), _("%1 warnings")));
  if (n.notes > 0) parts.push_back(counted(n.notes, _("1 note"), _("%1 notes")));
  if (parts.empty()) return _("No problems found");
  Glib::ustring text = parts[0];
  for (std::size_t i = 1; i < parts.size(); ++i) text += ", " + parts[i];
  return text;
}

// The signal connections are kept in members because their senders do not belong to this object;
// the destructor cuts them. The last step queues the first check, so the status label stays blank
// until idle time.
PresetCheck::PresetCheck(EditorHost& editor, Gtk::Box& below_notebook) : editor_(editor) {
  auto* line = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
  status_button = Gtk::manage(new Gtk::Button());
  status_button->set_relief(Gtk::RELIEF_NONE);
  status_button->set_tooltip_text(_("Check Preset") + "\u2026");
  auto* inside = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
  status_icon = Gtk::manage(new Gtk::Image());
  status_label = Gtk::manage(new Gtk::Label(" "));
  inside->pack_start(*status_icon, false, false, 0);
  inside->pack_start(*status_label, false, false, 0);
  status_button->add(*inside);
  status_button->signal_clicked().connect(sigc::mem_fun(*this, &PresetCheck::open_panel));
  line->pack_start(*status_button, false, false, 0);
  below_notebook.pack_start(*line, false, false, 0);

  record_changed_ = edits().signal_record_changed().connect(sigc::mem_fun(*this, &PresetCheck::follow_edit));
  // The channel number is dropped because a check covers the whole record.
  name_changed_ = channel_name_changed().connect([this](int) { follow_edit(); });
  unsaved_changed_ = edits().signal_unsaved_changed().connect(sigc::mem_fun(*this, &PresetCheck::forget_file_values));
  // A closed editor is freed later, piece by piece; its panel goes at once.
  editor_unmapped_ = editor_.window().signal_unmap().connect([this] {
    if (panel_ && editor_.closing()) panel_->hide();
  });
  follow_edit();
}

// The handlers hold a pointer to this object, and a queued refresh may still be waiting, so each
// is disconnected before the members go.
PresetCheck::~PresetCheck() {
  record_changed_.disconnect();
  name_changed_.disconnect();
  unsaved_changed_.disconnect();
  idle_.disconnect();
  editor_unmapped_.disconnect();
}

void PresetCheck::follow_edit() {
  // Set even when a refresh is already queued, so that findings() called before idle time does not
  // return the old list. A burst of edits thus costs one check.
  stale_ = true;
  if (idle_.connected()) return;
  idle_ = Glib::signal_idle().connect([this] {
    refresh();
    return false;
  });
}

// A save writes what the editor shows: the file no longer holds the values
// the opening brought into range.
void PresetCheck::forget_file_values(bool unsaved) {
  if (unsaved || editor_.state().file_fixes.empty()) return;
  editor_.state().file_fixes.clear();
  // The check also reads file_fixes, so emptying it outdates the findings although the record has
  // not changed.
  follow_edit();
}

// The reference is to the member that the next check overwrites; copy the list to keep it longer.
// While the editor is closing, refresh does nothing and the last list comes back.
const std::vector<preset_finding>& PresetCheck::findings() {
  if (stale_) refresh();
  return findings_;
}

void PresetCheck::check_now() {
  editor_state& state = editor_.state();
  const preset_record& r = editor_.record();
  // The pages keep the sections current; the gain, polarity and delay are
  // brought up to date here.
  for (int ch = 0; ch < channel_count(editor_.type()); ++ch) current_response(state, r, ch);
  // Has to follow the loop, because the check reads the responses held in the state.
  findings_ = check_preset(r, editor_.type(), state.responses, state.file_fixes);
  stale_ = false;
}

void PresetCheck::refresh() {
  // A direct call does the work of the queued refresh too, so the list is not checked again in
  // idle time.
  idle_.disconnect();
  if (editor_.closing()) return;
  check_now();
  show_findings();
}

void PresetCheck::show_findings() {
  const finding_counts n = count_findings(findings_);
  const Glib::ustring summary = finding_summary(n);
  if (status_label->get_text() != summary) status_label->set_text(summary);
  // The worst severity present picks the icon: 0 errors, 2 warnings and 5 notes show the warning
  // icon.
  const char* icon = n.errors > 0 ? icon_of(finding_severity::error)
                     : n.warnings > 0 ? icon_of(finding_severity::warning)
                     : n.notes > 0    ? icon_of(finding_severity::note)
                                      : "emblem-ok-symbolic";
  status_icon->set_from_icon_name(icon, Gtk::ICON_SIZE_MENU);
  // The list and its store exist only once the panel has been built.
  if (!panel_) return;
  panel_summary->set_text(summary);

  // The row the user stands on stays selected when it is still there.
  std::string selected_code;
  // Code and field together identify a finding across the refill; its row number shifts when an
  // earlier finding disappears. The selection has to be read before the store is cleared, and
  // looked up in shown_, since findings_ already holds the new result.
  field_ref selected_field;
  if (Gtk::TreeModel::iterator it = finding_list->get_selection()->get_selected()) {
    const int i = (*it)[columns_.index];
    if (i >= 0 && i < static_cast<int>(shown_.size())) {
      selected_code = shown_[static_cast<std::size_t>(i)].code;
      selected_field = shown_[static_cast<std::size_t>(i)].field;
    }
  }
  store_->clear();
  Gtk::TreeModel::iterator reselect;
  for (std::size_t i = 0; i < findings_.size(); ++i) {
    const preset_finding& f = findings_[i];
    Gtk::TreeModel::Row row = *store_->append();
    row[columns_.icon] = icon_of(f.severity);
    row[columns_.code] = f.code;
    row[columns_.message] = f.message();
    row[columns_.index] = static_cast<int>(i);
    if (!selected_code.empty() && f.code == selected_code && f.field == selected_field) reselect = row;
  }
  // Replaced together with the rows, so a row's index fits shown_ even if findings_ is recomputed
  // without a redisplay.
  shown_ = findings_;
  if (reselect) finding_list->get_selection()->select(reselect);
}

// Runs once, from open_panel. It creates the widgets that show_findings fills as soon as panel_ is
// set, but leaves the window itself hidden.
void PresetCheck::build_panel() {
  panel_ = std::make_unique<Gtk::Window>();
  Gtk::Window& w = *panel_;
  w.set_title(_("Check Preset"));
  w.set_transient_for(editor_.window());
  w.set_default_size(720, 320);
  w.set_border_width(8);
  share_main_shortcuts(w);
  // Closing hides it: it comes back as it was.
  w.signal_delete_event().connect([this](GdkEventAny*) {
    panel_->hide();
    return true;
  });

  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6));
  w.add(*column);
  panel_summary = Gtk::manage(new Gtk::Label(" "));
  panel_summary->set_halign(Gtk::ALIGN_START);
  column->pack_start(*panel_summary, false, false, 0);

  store_ = Gtk::ListStore::create(columns_);
  finding_list = Gtk::manage(new Gtk::TreeView(store_));
  auto* icon_renderer = Gtk::manage(new Gtk::CellRendererPixbuf());
  auto* icon_column = Gtk::manage(new Gtk::TreeViewColumn());
  icon_column->pack_start(*icon_renderer, false);
  icon_column->add_attribute(icon_renderer->property_icon_name(), columns_.icon);
  finding_list->append_column(*icon_column);
  finding_list->append_column(_("Code"), columns_.code);
  // This is column 2, after icon (0) and code (1); the wrapping below finds it by that number, so
  // a column inserted before it changes the number.
  finding_list->append_column(_("Finding"), columns_.message);
  // Long messages wrap within the panel instead of running off its edge.
  if (auto* text = dynamic_cast<Gtk::CellRendererText*>(finding_list->get_column_cell_renderer(2))) {
    // Of the default width of 720 this leaves 140 pixels for the other columns and the borders.
    text->property_wrap_width() = 580;
    text->property_wrap_mode() = Pango::WRAP_WORD_CHAR;
  }
  finding_list->signal_row_activated().connect([this](const Gtk::TreeModel::Path& path, Gtk::TreeViewColumn*) {
    if (Gtk::TreeModel::iterator it = store_->get_iter(path)) go_to((*it)[columns_.index]);
  });
  auto* scroll = Gtk::manage(new Gtk::ScrolledWindow());
  scroll->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  scroll->set_shadow_type(Gtk::SHADOW_IN);
  scroll->add(*finding_list);
  column->pack_start(*scroll, true, true, 0);

  auto* hint = Gtk::manage(new Gtk::Label(_("Double-click a finding to go to the setting to change.")));
  hint->set_halign(Gtk::ALIGN_START);
  hint->set_name("tsmall");
  column->pack_start(*hint, false, false, 0);

  auto* buttons = Gtk::manage(new Gtk::ButtonBox());
  buttons->set_layout(Gtk::BUTTONBOX_END);
  auto* close = Gtk::manage(new Gtk::Button(_("Close")));
  close->signal_clicked().connect([this] { panel_->hide(); });
  buttons->pack_start(*close, false, false, 0);
  column->pack_start(*buttons, false, false, 0);
  column->show_all();
}

// The panel is built before the refresh so that the refresh fills its list, and presented last,
// with current rows. An existing panel is reused and raised.
void PresetCheck::open_panel() {
  if (editor_.closing()) return;
  if (!panel_) build_panel();
  refresh();
  panel_->present();
}

void PresetCheck::go_to(int row) {
  if (row < 0 || row >= static_cast<int>(shown_.size()) || editor_.closing()) return;
  // Copied, not referenced, because a refresh replaces shown_.
  const field_ref field = shown_[static_cast<std::size_t>(row)].field;
  editor_.window().present();
  editor_.show_field(field);
}

void open_preset_check() {
  if (EditorWindow* editor = editor_window(); editor != nullptr && editor->checks) editor->checks->open_panel();
}

// True lets the save go on: without an editor, without errors, or when the user agrees. Warnings
// and notes do not raise the question. Stale findings are recomputed first, so names that
// save_file has just filled in are taken into account.
bool confirm_save_despite_errors() {
  EditorWindow* editor = editor_window();
  if (editor == nullptr || !editor->checks) return true;
  const int errors = count_findings(editor->checks->findings()).errors;
  if (errors == 0) return true;
  const Glib::ustring text = counted(errors, _("The preset has 1 error. Save anyway?"),
                                     _("The preset has %1 errors. Save anyway?"));
  Gtk::MessageDialog question(editor->window(), text, false, Gtk::MESSAGE_WARNING, Gtk::BUTTONS_NONE, true);
  question.set_title(_("Preset Has Errors"));
  question.set_secondary_text(
      _("Edit > Check Preset lists what is wrong."));
  question.add_button(_("Cancel"), Gtk::RESPONSE_CANCEL);
  question.add_button(_("_Save"), Gtk::RESPONSE_ACCEPT);
  question.set_default_response(Gtk::RESPONSE_CANCEL);
  // Escape or closing the dialog counts as Cancel, since only the Save button gives this response.
  return run_dialog(question) == Gtk::RESPONSE_ACCEPT;
}

}  // namespace norvia
