// The Fast Configuration window: its construction, the basis setup pages,
// the input type, Create, Skip and closing.
#include "libraries/wizard.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/editor_events.h"
#include "editor/editor_window.h"
#include "editor/file_commands.h"
#include "editor/file_dialogs.h"
#include "files/library.h"
#include "files/library_paths.h"
#include "files/xml_read.h"
#include "model/routing.h"
#include "pages/channel_setup_page.h"
#include "ui/dialogs.h"
#include "ui/make_widgets.h"
#include "ui/signal_guard.h"
#include "ui/text.h"
#include "ui/windows.h"
#include "views/display_state.h"

namespace norvia {

FastConfigWindow* window_stupid = nullptr;

namespace {

constexpr int kBandWidth = 175;
constexpr int kBandHeight = 30;
constexpr std::size_t kNameChars = kPresetNameSize - 1;

Glib::ustring title() { return tr("Fast Configuration", "Schnellkonfiguration"); }

// Style name of the input-type box and the chosen setup's row.
const char* input_style(int input_type) {
  switch (input_type) {
    case kInputDigital: return "tdigi";
    case kInputDante: return "topt";
    default: return "tover";
  }
}

// Style names are set only when they change: each change restyles the widget.
void set_style(Gtk::Widget& w, const char* name) {
  if (w.get_name() != name) w.set_name(name);
}

Gtk::Label* left_label(const Glib::ustring& s, const char* style = nullptr) {
  auto* label = Gtk::manage(new Gtk::Label(s));
  label->set_halign(Gtk::ALIGN_START);
  if (style != nullptr) label->set_name(style);
  return label;
}

// A step frame: a "tblue1" title bar of 175 x 30 over the box returned.
Gtk::Box* step_frame(Gtk::Box& parent, const Glib::ustring& heading) {
  auto* frame = Gtk::manage(new Gtk::Frame());
  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  frame->add(*column);
  auto* band = Gtk::manage(new Gtk::EventBox());
  band->set_name("tblue1");
  band->set_size_request(kBandWidth, kBandHeight);
  Gtk::Label* label = left_label(heading);
  label->set_margin_start(5);
  band->add(*label);
  column->pack_start(*band, false, false, 0);
  parent.pack_start(*frame, false, false, 0);
  return column;
}

// The wizard's part of the library as it was after the last complete read of
// each model in this run (indexed by device type code).
std::array<std::unique_ptr<library_record>, 5>& complete_reads() {
  static std::array<std::unique_ptr<library_record>, 5> reads;
  return reads;
}

// Destroys the window at once; what it owns here goes once the handler that
// asked for it has returned.
void dispose_wizard() {
  FastConfigWindow* w = window_stupid;
  if (w == nullptr) return;
  window_stupid = nullptr;
  w->release_window();
  Glib::signal_idle().connect_once([w] { delete w; });
}

}  // namespace

sigc::signal<void()>& wizard_opened() {
  static sigc::signal<void()> s;
  return s;
}

sigc::signal<void()>& wizard_closed() {
  static sigc::signal<void()> s;
  return s;
}

void library_error() { show_error(tr("Library Error!", "Library Error!")); }

void library_error(const std::string& what) { show_error(with_reason(tr("Library Error!", "Library Error!"), what)); }

FastConfigWindow::FastConfigWindow(int type) : type_(type) { build(); }

FastConfigWindow::~FastConfigWindow() { release_window(); }

void FastConfigWindow::release_window() {
  import_read_.disconnect();
  name_changed_.disconnect();
  if (window_stupid == nullptr) return;
  // The shown page goes out first, so the window's destruction leaves every
  // page box to its owner here.
  for (auto& page : basis_box)
    if (page && page->get_parent() != nullptr) vbox_stupid23->remove(*page);
  drawing_area_speakers = nullptr;
  dispose_window(window_stupid);
  window_stupid = nullptr;
}

bool FastConfigWindow::read_library() {
  // The index files hold no channel settings; should one carry some, they
  // land in a scratch record, never in the preset.
  preset_record scratch = preset;
  library.model = static_cast<std::uint32_t>(type_);
  int result = xml_read_index(library_speaker_groups(type_), &scratch);
  if (result == kReadOk) result = xml_read_index(library_speaker_list(type_), &scratch);
  if (result == kReadOk) result = xml_read_index(library_basis_list(type_), &scratch);
  device_type = static_cast<std::uint8_t>(type_);
  auto& reads = complete_reads();
  if (result == kReadOk) {
    library.wizard = 1;
    reads[type_] = std::make_unique<library_record>(library);
    return true;
  }
  // A failed read leaves the lists half filled. The lists of this model as
  // they were last read completely serve instead; those of another model
  // (or of the application library) never do.
  if (reads[type_]) {
    library = *reads[type_];
    return true;
  }
  return false;
}

void FastConfigWindow::build() {
  // The model's default without locks, and the speaker groups read anew.
  library.model = static_cast<std::uint32_t>(type_);
  if (type_ == kQSB61)
    Create_Default_Preset_Qsb(&preset);
  else
    Create_Default_Preset(&preset);
  preset.lock = 0;
  library.group_count = 0;
  // Routes saved by an earlier run belong to another preset.
  saved_routes_ = {};
  display_handover().input_mode = wizard_input_mode(type_, kInputAnalog);

  window_stupid = make_window(-1, -1, title(), kWindowWizard);
  window_stupid->set_name("tbackoff");
  if (win_group) win_group->add_window(*window_stupid);
  if (window_main != nullptr) window_stupid->set_transient_for(*window_main);
  window_stupid->set_position(Gtk::WIN_POS_CENTER);
  auto* vbox = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  window_stupid->add(*vbox);

  Gtk::Box* header = editor_add_header(*vbox, title());
  button_stupid_skip = make_button(tr("Skip", "\xdc" "berspringen"), 100, -1, 1);
  button_stupid_skip->set_valign(Gtk::ALIGN_CENTER);
  header->pack_end(*button_stupid_skip, false, false, 0);
  button_stupid_skip->signal_clicked().connect(sigc::mem_fun(*this, &FastConfigWindow::stupid_wizard_skip));

  auto* background = Gtk::manage(new Gtk::EventBox());
  background->set_name("tbackoff");
  vbox->pack_start(*background, true, true, 0);
  auto* body = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10));
  body->set_border_width(10);
  background->add(*body);
  auto* top = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
  body->pack_start(*top, false, false, 0);

  // Left: input type and routing setup.
  auto* left = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
  top->pack_start(*left, false, false, 0);
  Gtk::Box* step1 = step_frame(*left, tr("1. Input Type:", "1. Eingangsmodus:"));
  evbox_stupid2 = Gtk::manage(new Gtk::EventBox());
  evbox_stupid2->set_name("tover");
  evbox_stupid2->set_size_request(-1, 38);
  // The bass system has no option card.
  combobox_stupid_in = make_combobox("Analog", "Digital", type_ == kQSB61 ? nullptr : "Dante Option", 165, 0);
  combobox_stupid_in->set_active(kInputAnalog);
  combobox_stupid_in->set_halign(Gtk::ALIGN_CENTER);
  combobox_stupid_in->set_valign(Gtk::ALIGN_CENTER);
  evbox_stupid2->add(*combobox_stupid_in);
  step1->pack_start(*evbox_stupid2, false, false, 0);
  combobox_stupid_in->signal_changed().connect(sigc::mem_fun(*this, &FastConfigWindow::stupid_select_input_mode));

  Gtk::Box* step2 = step_frame(*left, "2. Routing Setup:");
  auto* setups_bg = Gtk::manage(new Gtk::EventBox());
  setups_bg->set_name("bg_vert");
  step2->pack_start(*setups_bg, false, false, 0);
  vbox_stupid23 = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  setups_bg->add(*vbox_stupid23);

  // Middle: the diagram, once the library is there.
  auto* middle = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  top->pack_start(*middle, false, false, 0);

  // Right: how to use it, the name and Create.
  auto* right = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  right->set_margin_start(20);
  top->pack_start(*right, false, false, 0);
  right->pack_start(*left_label(tr("How to use:", "Anleitung:"), "tred"), false, false, 4);
  const char* steps[][2] = {
      {"1. Select Input Type", "1. Eingangsmodus w\xe4hlen"},
      {"2. Choose Routing Setup", "2. Routing Setup w\xe4hlen"},
      {"3. Channel Import (optional)", "3. Kanalimport (optional)"},
      {"4. Set Preset Name", "4. Preset Name w\xe4hlen"},
      {"5. Click Create Preset", "5. Preset erzeugen"},
  };
  for (const auto& step : steps) right->pack_start(*left_label(tr(step[0], step[1]), "tlred"), false, false, 0);

  button_speakers = make_button(tr("5. Create Preset", "5. Preset erzeugen"), 178, -1, 1);
  button_speakers->set_halign(Gtk::ALIGN_START);
  right->pack_end(*button_speakers, false, false, 0);
  button_speakers->signal_clicked().connect(sigc::mem_fun(*this, &FastConfigWindow::library_speakers_load_preset));
  auto* name_holder = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  right->pack_end(*name_holder, false, false, 8);
  Gtk::Box* step4 = step_frame(*name_holder, "4. Preset Name:");
  auto* name_bg = Gtk::manage(new Gtk::EventBox());
  name_bg->set_name("bg_small");
  step4->pack_start(*name_bg, false, false, 0);
  entry_speakers_pname = make_entry(static_cast<int>(kNameChars), 160, 1);
  entry_speakers_pname->set_name("titalic");
  entry_speakers_pname->set_text("Preset");
  entry_speakers_pname->set_halign(Gtk::ALIGN_START);
  entry_speakers_pname->set_margin_start(5);
  entry_speakers_pname->set_margin_top(5);
  entry_speakers_pname->set_margin_bottom(5);
  name_bg->add(*entry_speakers_pname);
  name_changed_ = entry_speakers_pname->signal_changed().connect(sigc::mem_fun(*this, &FastConfigWindow::change_entry));

  loaded_ = read_library();
  if (!loaded_) {
    label_error = Gtk::manage(new Gtk::Label("Library Error"));
    label_error->set_name("tred");
    label_error->set_valign(Gtk::ALIGN_START);
    top->pack_start(*label_error, false, false, 0);
    window_stupid->show_all();
    return;
  }

  // Step 3: one import frame per output (the Sub of the bass system has none).
  body->pack_start(*Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_HORIZONTAL)), false, false, 0);
  auto* imports = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, type_ == kRK856 ? 48 : 0));
  body->pack_start(*imports, false, false, 0);
  int frames_built = 0;
  for (int ch = 0; ch < type_ && ch < kChannels; ++ch) {
    Create_Default_Preset_Speaker(&preset_import[ch]);
    if (type_ == kQSB61 && ch == 0) continue;
    frames_[ch] = std::make_unique<ChannelImportFrame>(type_, ch, [this] { library_speakers_changed(); });
    Gtk::Widget& frame = frames_[ch]->widget();
    if (type_ != kRK856) frame.set_margin_start(frames_built == 0 ? 245 : 70);
    imports->pack_start(frame, false, false, 0);
    ++frames_built;
  }
  import_read_ = import_file_read().connect(sigc::mem_fun(*this, &FastConfigWindow::library_speakers_basis_call));

  stupid_add_basic(*vbox_stupid23);
  drawing_area_speakers = make_drawing_area(kWizardDiagramWidth, kWizardDiagramHeight, 0);
  middle->pack_start(*drawing_area_speakers, false, false, 0);
  drawing_area_speakers->signal_draw().connect(sigc::mem_fun(*this, &FastConfigWindow::draw));
  stupid_select_basic(0);
  window_stupid->show_all();
}

int FastConfigWindow::setups_shown() const {
  return static_cast<int>(std::min<std::uint32_t>(library.setup_count, kBasisShown));
}

int FastConfigWindow::page() const { return static_cast<int>(library.words[1]); }

int FastConfigWindow::input_type() const {
  const int t = combobox_stupid_in->get_active_row_number();
  const int last = type_ == kQSB61 ? kInputDigital : kInputDante;
  return std::clamp(t, static_cast<int>(kInputAnalog), last);
}

ChannelImportFrame* FastConfigWindow::frame(int ch) const {
  if (ch < 0 || ch >= kChannels) return nullptr;
  return frames_[ch].get();
}

void FastConfigWindow::stupid_add_basic(Gtk::Box& container) {
  library.words[1] = 0;
  const int shown = setups_shown();
  Gtk::RadioButton::Group group;
  for (int p = 0; p < kBasisPages; ++p) {
    basis_box[p] = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    basis_box[p]->set_size_request(-1, 150);
  }
  for (int i = 0; i < shown; ++i) {
    auto* row = Gtk::manage(new Gtk::EventBox());
    row->set_size_request(-1, 30);
    auto* button = Gtk::manage(new Gtk::RadioButton(group, name_text(library.setup_name[i], kLibraryPresetNameSize, true)));
    button->set_margin_start(5);
    row->add(*button);
    // Both buttons of a change are "clicked"; the one that became active loads.
    button->signal_clicked().connect([this, button, i] {
      if (button->get_active()) stupid_select_basic(i);
    });
    radio_button_basis_stupid[i] = button;
    evbox_basis_stupid[i] = row;
    basis_box[i / kBasisPageSize]->pack_start(*row, false, false, 0);
  }
  if (shown > 0) evbox_basis_stupid[0]->set_name("tover");
  for (auto& page : basis_box) page->show_all();
  container.pack_start(*basis_box[0], false, false, 0);

  if (library.setup_count <= static_cast<std::uint32_t>(kBasisPageSize)) {
    auto* space = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
    space->set_size_request(-1, 14);
    container.pack_start(*space, false, false, 0);
    return;
  }
  hbox_basis_nav = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 2));
  button_stupid_next = make_button(">>", 87, 28, 1);
  button_stupid_prev = make_button("<<", 87, 28, 1);
  hbox_basis_nav->pack_end(*button_stupid_next, false, false, 0);
  hbox_basis_nav->pack_end(*button_stupid_prev, false, false, 0);
  button_stupid_prev->signal_clicked().connect(sigc::mem_fun(*this, &FastConfigWindow::basis_page_prev));
  button_stupid_next->signal_clicked().connect(sigc::mem_fun(*this, &FastConfigWindow::basis_page_next));
  container.pack_start(*hbox_basis_nav, false, false, 4);
  basis_page_set_nav();
}

void FastConfigWindow::basis_page_set_nav() {
  if (button_stupid_next == nullptr) return;
  const std::uint32_t p = library.words[1];
  button_stupid_next->set_sensitive(library.setup_count > kBasisPageSize * p + kBasisPageSize &&
                                    p + 1 < static_cast<std::uint32_t>(kBasisPages));
  button_stupid_prev->set_sensitive(p != 0);
}

void FastConfigWindow::basis_page_next() {
  if (button_stupid_next == nullptr) return;
  const std::uint32_t p = library.words[1];
  if (library.setup_count > kBasisPageSize * p + kBasisPageSize && p + 1 < static_cast<std::uint32_t>(kBasisPages))
    turn_page(+1);
}

void FastConfigWindow::basis_page_prev() {
  if (button_stupid_prev == nullptr) return;
  if (library.words[1] > 0) turn_page(-1);
}

void FastConfigWindow::turn_page(int step) {
  Gtk::Box& old_page = *basis_box[library.words[1]];
  if (old_page.get_parent() != nullptr) vbox_stupid23->remove(old_page);
  library.words[1] = static_cast<std::uint32_t>(static_cast<int>(library.words[1]) + step);
  Gtk::Box& new_page = *basis_box[library.words[1]];
  vbox_stupid23->pack_start(new_page, false, false, 0);
  vbox_stupid23->reorder_child(new_page, 0);
  basis_page_set_nav();
  // Making the page's first setup active loads it; when it was active
  // already, it is loaded here.
  Gtk::RadioButton* first = radio_button_basis_stupid[library.words[1] * kBasisPageSize];
  if (first->get_active())
    stupid_select_basic(static_cast<int>(library.words[1]) * kBasisPageSize);
  else
    first->set_active(true);
}

void FastConfigWindow::stupid_select_basic(int index) {
  const int shown = setups_shown();
  if (shown == 0 || index < 0 || index >= shown) return;
  for (int i = 0; i < shown; ++i)
    if (i != index) set_style(*evbox_basis_stupid[i], "");
  const int t = input_type();
  set_style(*evbox_basis_stupid[index], input_style(t));
  selected_ = index;
  library.words[0] = static_cast<std::uint32_t>(index);

  // Read over a copy: a setup that fails half way leaves the preset as the
  // last setup made it, with its routes and their saved copy consistent.
  preset_record loaded = preset;
  library.model = static_cast<std::uint32_t>(type_);
  const int result = xml_read(library_basis_setup(type_, library.setup_file[index]), &loaded, kReadOverlay);
  device_type = static_cast<std::uint8_t>(type_);
  if (result != kReadOk) {
    library_error();
    library_speakers_changed();
    return;
  }
  preset = loaded;
  if (t == kInputDante)
    dante_convert_saved(&preset, type_, saved_routes_);
  else
    saved_routes_ = {};  // the fresh routes need no restoring
  library_speakers_changed();
}

void FastConfigWindow::stupid_select_input_mode() {
  const int t = input_type();
  set_style(*evbox_stupid2, input_style(t));
  if (t == kInputDante)
    dante_convert_saved(&preset, type_, saved_routes_);
  else
    dante_restore(&preset, type_, saved_routes_);
  if (selected_ >= 0) set_style(*evbox_basis_stupid[selected_], input_style(t));
  // The editor that Create opens starts in the mode of the input type.
  display_handover().input_mode = wizard_input_mode(type_, t);
  library_speakers_changed();
}

void FastConfigWindow::change_entry() {
  // Printable ASCII without leading blanks, as every preset name.
  std::string stored = filter_name(entry_speakers_pname->get_text());
  if (stored.size() > kNameChars) stored.resize(kNameChars);
  std::memset(preset.name, 0, kPresetNameSize);
  std::memcpy(preset.name, stored.data(), stored.size());
  if (stored != entry_speakers_pname->get_text().raw()) {
    blocked guard(name_changed_);
    entry_speakers_pname->set_text(stored);
  }
}

void FastConfigWindow::library_speakers_changed() {
  if (drawing_area_speakers != nullptr) drawing_area_speakers->queue_draw();
}

wizard_diagram_state FastConfigWindow::diagram_state() const {
  wizard_diagram_state state;
  state.type = type_;
  state.input_type = input_type();
  for (int ch = 0; ch < type_ && ch < kChannels; ++ch)
    if (frames_[ch]) state.rows[static_cast<std::size_t>(ch)] = frames_[ch]->row();
  return state;
}

bool FastConfigWindow::draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  library_speakers_draw_channels(cr, preset, diagram_state());
  return false;
}

void FastConfigWindow::library_speakers_basis_call(int ok, int file_type, int n) {
  if (ChannelImportFrame* f = frame(n - 1)) f->external_read(ok, file_type);
  // Saving follows the wizard's model, whatever model the file was.
  device_type = static_cast<std::uint8_t>(type_);
  library_speakers_changed();
}

void FastConfigWindow::library_speakers_load_preset() {
  // The imports are laid over a copy: a library file that cannot be read
  // leaves the preset as the wizard shows it, and the user is told.
  preset_record built = preset;
  for (int ch = 0; ch < type_ && ch < kChannels; ++ch) {
    if (frames_[ch] && !frames_[ch]->apply(built)) {
      library_error();
      return;
    }
  }
  std::string name = filter_name(entry_speakers_pname->get_text());
  if (name.size() > kNameChars) name.resize(kNameChars);
  std::memset(built.name, 0, kPresetNameSize);
  std::memcpy(built.name, name.data(), name.size());
  // The record before the imports, with the new name: the editor's first undo.
  preset_record before = preset;
  std::memcpy(before.name, built.name, kPresetNameSize);

  const int type = type_;
  dispose_wizard();
  preset = built;
  device_type = static_cast<std::uint8_t>(type);
  new_preset = 1;
  rk_start_preset(type, 2);
  editor_add_prior_edit(before);
}

void FastConfigWindow::stupid_wizard_skip() {
  const int type = type_;
  dispose_wizard();
  if (type == kQSB61)
    Create_Default_Preset_Qsb(&preset);
  else
    Create_Default_Preset(&preset);
  rk_start_preset(type, 0);
}

void library_speakers(int type) {
  // The window manager's close request: the window goes with its owner here.
  static const bool close_installed = [] {
    set_close_handler(kWindowWizard, [](GdkEventAny*) {
      stupid_wizard_close();
      return true;
    });
    // A preset opened from outside while the wizard is open (a file dropped
    // on the main window, a second start with a file) takes over: the wizard
    // goes, and the editor owns the main window's state. Otherwise Create
    // would replace that editor without asking.
    editor_opened().connect([](int, int) { dispose_wizard(); });
    return true;
  }();
  (void)close_installed;
  if (!valid_device_type(type)) return;
  dispose_wizard();
  wizard_opened().emit();
  window_stupid = new FastConfigWindow(type);
}

void stupid_wizard_close() {
  if (window_stupid == nullptr) return;
  dispose_wizard();
  wizard_closed().emit();
}

}  // namespace norvia
