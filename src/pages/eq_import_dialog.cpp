/*
 * Runs the choosers for text files and a preview that shows what an EQ file would do to one
 * channel. The constructor imports once at rate 0 to fill result_, and picking another rate calls
 * import_ again and replaces result_ whole. After each import show_result updates the Apply
 * button, verdict and report from result_ and queues a redraw, and draw_curves later reads the
 * same result_. The preview writes to no preset itself; the caller reads result() after the dialog
 * has answered.
 */
#include "pages/eq_import_dialog.h"

#include <glibmm/markup.h>
#include <glibmm/miscutils.h>

#include <algorithm>
#include <iomanip>
#include <vector>

#include "drawing/draw.h"
#include "filters/geometry.h"
#include "pages/editor_page.h"
#include "ui/dialogs.h"
#include "ui/text.h"
#include "views/peq_view.h"
#include "views/response_views.h"

namespace norvia {

namespace {

// Height in pixels asked for the report; a longer text scrolls, as the dialog cannot be resized.
constexpr int kReportHeight = 230;

// The channel's curve in the EQ view's own yellow; the file's in light blue.
const double kFileColour[4] = {0.45, 0.8, 1.0, 1.0};
// The curves use the first three entries, while the legend passes the whole array to
// draw_text_rgb, so a curve and its word share one colour.
const double kChannelColour[4] = {1.0, 1.0, 0.0, 1.0};

// Turns each dB value into a pixel row, with the array index as the column. Colour and line width
// come from the context, so the caller sets them first.
void stroke_db(const Cairo::RefPtr<Cairo::Context>& cr, const std::array<double, kEqPoints>& db) {
  double rows[kEqPoints];
  for (int i = 0; i < kEqPoints; ++i) rows[i] = db_to_row(db[i]);
  stroke_eq_curve(cr, rows);
}

}  // namespace

std::string choose_text_file(Gtk::Window* parent, const Glib::ustring& title, const Glib::ustring& filter_name,
                             std::initializer_list<const char*> patterns) {
  Gtk::FileChooserDialog chooser(title, Gtk::FILE_CHOOSER_ACTION_OPEN);
  if (parent != nullptr) chooser.set_transient_for(*parent);
  chooser.add_button("gtk-cancel", Gtk::RESPONSE_CANCEL);
  chooser.add_button("gtk-open", Gtk::RESPONSE_ACCEPT);
  auto text = Gtk::FileFilter::create();
  for (const char* pattern : patterns) text->add_pattern(pattern);
  text->set_name(filter_name);
  // The first filter added is the one the chooser starts with, so this one goes in before the
  // filter for all files.
  chooser.add_filter(text);
  auto all = Gtk::FileFilter::create();
  all->add_pattern("*");
  all->set_name(_("All files"));
  chooser.add_filter(all);
  // Closing the window also ends here, since just the Open answer gives a path.
  if (run_dialog(chooser) != Gtk::RESPONSE_ACCEPT) return {};
  return chooser.get_filename();
}

std::string choose_eq_file(Gtk::Window* parent) {
  // On Linux GTK matches these patterns with regard to case, hence both spellings; a name ending
  // in .Txt shows up under the filter for all files.
  return choose_text_file(parent, _("Import EQ"), _("EQ filter text (*.txt)"),
                          {"*.txt", "*.TXT"});
}

// result_ is filled by calling import_, so import_ must stay declared before it in the class:
// members are initialised in the order of declaration. The parameter itself has been moved from by
// then.
EqImportDialog::EqImportDialog(Gtk::Window* parent, importer import, const std::string& file_name)
    : Gtk::Dialog(_("Import EQ"), true), import_(std::move(import)), result_(import_(0)) {
  if (parent != nullptr) set_transient_for(*parent);
  set_resizable(false);
  add_button("gtk-cancel", Gtk::RESPONSE_CANCEL);
  apply_ = add_button("gtk-apply", Gtk::RESPONSE_APPLY);
  set_default_response(Gtk::RESPONSE_CANCEL);

  Gtk::Box* area = get_content_area();
  area->set_spacing(6);
  area->set_border_width(8);
  // The channel as the editor names it, and the file it is given.
  auto* heading = Gtk::manage(new Gtk::Label(Glib::ustring::compose(
      "%1 \u2013 %2", channel_heading(result_.record, result_.type, result_.channel),
      Glib::filename_display_basename(file_name))));
  heading->set_halign(Gtk::ALIGN_START);
  area->pack_start(*heading, false, false, 0);

  // The rates filter files are made for, and the file's own if it names
  // another one.
  rates_ = {44100, 48000, 96000};
  // A file rate of 88200 becomes a fourth entry at the end, while 48000 is found and adds nothing.
  // rates_ and the rows of rate_ must keep the same order, because the row number is used as the
  // index.
  if (std::find(rates_.begin(), rates_.end(), result_.rate) == rates_.end()) rates_.push_back(result_.rate);
  for (double hz : rates_) rate_.append(Glib::ustring::format(std::fixed, std::setprecision(0), hz) + " Hz");
  // The search succeeds because a missing rate was just added. The row is set before the handler
  // is connected, so opening the dialog does not import twice.
  rate_.set_active(static_cast<int>(std::find(rates_.begin(), rates_.end(), result_.rate) - rates_.begin()));
  rate_.signal_changed().connect([this] {
    const int i = rate_.get_active_row_number();
    // The row number is -1 when nothing is selected, and the rate already in result_ needs no
    // second import.
    if (i < 0 || rates_[static_cast<std::size_t>(i)] == result_.rate) return;
    result_ = import_(rates_[static_cast<std::size_t>(i)]);
    show_result();
  });
  auto* rate_row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  auto* rate_label = Gtk::manage(new Gtk::Label(_("Sample rate of the file's filters:")));
  rate_label->set_mnemonic_widget(rate_);
  rate_row->pack_start(*rate_label, false, false, 0);
  rate_row->pack_start(rate_, false, false, 0);
  area->pack_start(*rate_row, false, false, 0);

  curves_.set_size_request(kResponseViewWidth, kResponseViewHeight);
  curves_.signal_draw().connect(sigc::mem_fun(*this, &EqImportDialog::draw_curves));
  scale_.set_size_request(kResponseViewWidth, kResponseScaleHeight);
  scale_.signal_draw().connect([](const Cairo::RefPtr<Cairo::Context>& cr) { return on_expose_filter_txt(cr); });
  area->pack_start(curves_, false, false, 0);
  area->pack_start(scale_, false, false, 0);

  // The verdict stands under the curves, where it is seen without scrolling.
  verdict_.set_halign(Gtk::ALIGN_START);
  report_.set_editable(false);
  report_.set_cursor_visible(false);
  report_.set_monospace(true);
  report_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  scroll_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  scroll_.set_size_request(kResponseViewWidth, kReportHeight);
  scroll_.add(report_);
  area->pack_start(verdict_, false, false, 0);
  area->pack_start(scroll_, true, true, 0);
  show_result();
  show_all_children();
}

void EqImportDialog::show_result() {
  apply_->set_sensitive(result_.imported > 0);
  const std::vector<std::string> lines =
      eq_report_lines(result_, channel_in_text(result_.record, result_.type, result_.channel));
  // The report ends with the largest and the RMS deviation, or with the
  // line saying that nothing could be imported.
  const std::size_t verdict_lines = result_.imported > 0 && lines.size() >= 2 ? 2 : 1;
  Glib::ustring verdict;
  // The index is unsigned, so the report must have at least one line. With five lines and a
  // verdict of two, i runs over 3 and 4.
  for (std::size_t i = lines.size() - verdict_lines; i < lines.size(); ++i)
    verdict += (verdict.empty() ? "" : "\n") + lines[i];
  // set_markup parses its text, so a < or & in the report has to be escaped or the label would
  // reject the string.
  verdict_.set_markup("<b>" + Glib::Markup::escape_text(verdict) + "</b>");
  Glib::ustring text;
  for (const std::string& line : lines) text += line + "\n";
  report_.get_buffer()->set_text(text);
  curves_.queue_draw();
}

// The file's curve goes first and thinner, 2 against 3 pixels, so the channel's curve covers it
// where both agree. When response_view_begin returns false the curves and legend are skipped, but
// response_view_end is still called and told so.
bool EqImportDialog::draw_curves(const Cairo::RefPtr<Cairo::Context>& cr) {
  const bool live = response_view_begin(cr, result_.record);
  if (live) {
    cr->set_line_width(2);
    cr->set_source_rgb(kFileColour[0], kFileColour[1], kFileColour[2]);
    stroke_db(cr, result_.wanted_db);
    cr->set_line_width(3);
    cr->set_source_rgb(kChannelColour[0], kChannelColour[1], kChannelColour[2]);
    stroke_db(cr, result_.result_db);
    // The legend, top left inside the frame.
    cr->select_font_face("sans-serif", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_BOLD);
    draw_text_rgb(cr, _("File"), 12, 20, 11, kFileColour);
    draw_text_rgb(cr, _("Channel"), 62, 20, 11, kChannelColour);
  }
  response_view_end(cr, live);
  return false;
}

}  // namespace norvia
