// The common frame of the editor pages.
#include "pages/editor_page.h"

#include "model/preset.h"
#include "ui/make_widgets.h"
#include "ui/text.h"

namespace norvia {

EditorPage::EditorPage(EditorHost& editor, int id) : editor_(editor), id_(id) {
  page_box = &editor.page_box(id);
  header_controls = editor_add_header(*page_box, editor.page_title(id), (editor.record().lock & kLockFactory) != 0);

  evbox_background = Gtk::manage(new Gtk::EventBox());
  evbox_background->set_visible_window(true);
  evbox_background->set_name("tbackoff");
  content = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  evbox_background->add(*content);
  page_box->pack_start(*evbox_background, true, true, 0);

  statusbar = Gtk::manage(new Gtk::Statusbar());
  page_box->pack_end(*statusbar, false, false, 0);
}

EditorPage::~EditorPage() {
  // The widgets outlive the page by a moment (the window goes last); no
  // handler may reach a page that is gone.
  for (sigc::connection& c : handlers_) c.disconnect();
}

Gtk::CheckButton* EditorPage::add_header_lock(const Glib::ustring& label, std::uint8_t lock,
                                              int padding) {
  auto* box = Gtk::manage(new Gtk::CheckButton(label));
  // No handler is connected yet, so this only shows the stored state.
  box->set_active((editor_.record().lock & lock) != 0);
  header_controls->pack_end(*box, false, false, padding);
  editor_.locks().add_box(*box, lock);
  return box;
}

ChannelTabs::ChannelTabs(EditorHost& editor, int channels, Gtk::Label* const* labels, int& shown,
                         std::function<void(int, Gtk::Box&)> build)
    : editor_(editor),
      channels_(channels < kChannels ? channels : kChannels),
      build_(std::move(build)),
      shown_(shown),
      notebook_(Gtk::manage(new Gtk::Notebook())) {
  notebook_->set_tab_pos(Gtk::POS_TOP);
  for (int ch = 0; ch < channels_; ++ch) {
    tabs_[ch] = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
    // A notebook switches only to a page whose child is visible.
    tabs_[ch]->show();
    notebook_->append_page(*tabs_[ch], *labels[ch]);
  }
  // The tab the user chose last (the first one in a freshly opened editor).
  if (shown_ < 0 || shown_ >= channels_) shown_ = 0;
  ensure(shown_);
  notebook_->set_current_page(shown_);
  switch_page_ = notebook_->signal_switch_page().connect([this](Gtk::Widget*, guint index) {
    // Tearing the window down switches through the tabs: no choice of the user's.
    if (editor_.closing()) return;
    shown_ = static_cast<int>(index);
    editor_.extend([this, index] { ensure(static_cast<int>(index)); });
  });
}

// The handler captures this object, while the managed notebook may live longer, so the connection
// must be cut here.
ChannelTabs::~ChannelTabs() { switch_page_.disconnect(); }

void ChannelTabs::ensure(int ch) {
  if (ch < 0 || ch >= channels_ || built_[ch]) return;
  // Marked before the callback runs, so a nested call for the same tab returns at once instead of
  // filling it twice.
  built_[ch] = true;
  build_(ch, *tabs_[ch]);
  tabs_[ch]->show_all();
}

// One tab per call keeps each step short. True means a tab was built just now, even the last one:
// with four channels and only the first built, three calls return true and the fourth false.
bool ChannelTabs::build_pending() {
  for (int ch = 0; ch < channels_; ++ch)
    if (!built_[ch]) {
      ensure(ch);
      return true;
    }
  return false;
}

Gtk::RadioButton* chosen_radio(Gtk::RadioButton* first, Gtk::RadioButton* second) {
  return second != nullptr && second->get_active() ? second : first;
}

void show_text(Gtk::Label& label, const Glib::ustring& text) {
  if (label.get_text() != text) label.set_text(text);
}

void EditorPage::add_header_separator() {
  header_controls->pack_end(*Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_VERTICAL)), false, false, 0);
}

void EditorPage::add_potmode_radios(Gtk::RadioButton*& gain, Gtk::RadioButton*& limiter) {
  Gtk::RadioButton::Group group;
  gain = Gtk::manage(new Gtk::RadioButton(group, "Gain"));
  limiter = Gtk::manage(new Gtk::RadioButton(group, "Limiter"));
  gain->set_name("radiopot");
  limiter->set_name("radiopot");
  gain->set_active(true);
  auto* label = Gtk::manage(new Gtk::Label(_("Poti Mode:")));
  // Packed from the end: the row reads "Poti Mode:  Gain  Limiter".
  header_controls->pack_end(*limiter, false, false, 0);
  header_controls->pack_end(*gain, false, false, 0);
  header_controls->pack_end(*label, false, false, 0);
}

// Channel captions; the bass system's channels are Sub, A and B, as its
// Channel Setup page calls them.
// Translators: followed by the channel's name, "Out A: Woofer".
static const char* const kCaptions[kChannels] = {N_("Out A: "), N_("Out B: "), N_("Out C: "), N_("Out D: ")};
static const char* const kCaptionsQsb[3] = {N_("Out Sub: "), N_("Out A: "), N_("Out B: ")};

Glib::ustring channel_caption(int type, int n) {
  if (type == kQSB61 && n < 3) return _(kCaptionsQsb[n]);
  return _(kCaptions[n]);
}

Glib::ustring channel_heading(const preset_record& r, int type, int n) {
  return channel_caption(type, n) + name_text(r.channel[n].name, kChannelNameSize, true);
}

Glib::ustring channel_in_text(const preset_record& r, int type, int n) {
  Glib::ustring caption = channel_caption(type, n);
  // The caption ends in ": " for a box's band.
  while (!caption.empty() && (caption[caption.size() - 1] == ' ' || caption[caption.size() - 1] == ':'))
    caption.resize(caption.size() - 1);
  return caption + " (" + name_text(r.channel[n].name, kChannelNameSize, true) + ")";
}

Glib::ustring response_export_title(const preset_record& r, int type, int n) {
  return name_text(r.name, kPresetNameSize, true) + " \u2013 " + channel_heading(r, type, n);
}

Gtk::EventBox* make_channel_box(const preset_record& r, int type, int n, Gtk::Label*& caption, Gtk::Label*& name, Gtk::Box*& box) {
  auto* frame = Gtk::manage(new Gtk::EventBox());
  frame->set_name("bg_small");
  box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  frame->add(*box);

  auto* band = Gtk::manage(new Gtk::EventBox());
  band->set_visible_window(true);
  band->set_name("tblue1");
  band->set_size_request(-1, 26);
  auto* band_row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  band->add(*band_row);
  caption = Gtk::manage(new Gtk::Label(channel_caption(type, n)));
  caption->set_name("tbig");
  name = Gtk::manage(new Gtk::Label(name_text(r.channel[n].name, kChannelNameSize, true)));
  name->set_name("tbigg");
  band_row->pack_start(*caption, false, false, 8);
  band_row->pack_start(*name, false, false, 0);
  box->pack_start(*band, false, false, 0);
  return frame;
}

}  // namespace norvia
