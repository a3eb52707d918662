// The Fast Configuration window: its construction, the basis setup pages,
// the input type, Create and Skip.
#include "libraries/fast_config_window.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/editor_events.h"
#include "editor/editor_window.h"
#include "editor/file_commands.h"
#include "editor/file_dialogs.h"
#include "editor/session.h"
#include "files/library.h"
#include "files/library_paths.h"
#include "files/xml_read.h"
#include "libraries/wizard.h"
#include "model/routing.h"
#include "pages/channel_setup_page.h"
#include "ui/accessible_names.h"
#include "ui/dialogs.h"
#include "ui/make_widgets.h"
#include "ui/signal_guard.h"
#include "ui/text.h"
#include "ui/windows.h"
#include "views/display_state.h"

namespace norvia {

namespace {

constexpr int kBandWidth = 175;
constexpr int kBandHeight = 30;
constexpr std::size_t kNameChars = kPresetNameSize - 1;

Glib::ustring title() { return _("Fast Configuration"); }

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

}  // namespace

preset_record& FastConfigWindow::record() { return document().record(); }

FastConfigWindow::FastConfigWindow(int type) : type_(type) { build(); }

FastConfigWindow::~FastConfigWindow() { release_window(); }

void FastConfigWindow::release_window() {
  import_read_.disconnect();
  name_changed_.disconnect();
  if (window == nullptr) return;
  // The shown page goes out first, so the window's destruction leaves every
  // page box to its owner here.
  for (auto& page : setup_pages)
    if (page && page->get_parent() != nullptr) setup_page_holder->remove(*page);
  diagram_area = nullptr;
  dispose_window(window);
  window = nullptr;
}

bool FastConfigWindow::read_library() {
  // The index files hold no channel settings; should one carry some, they
  // land in a scratch record, never in the preset.
  preset_record scratch = record();
  library.model = static_cast<std::uint32_t>(type_);
  int result = xml_read_index(library_speaker_groups(type_), &scratch, &library);
  if (result == kReadOk) result = xml_read_index(library_speaker_list(type_), &scratch, &library);
  if (result == kReadOk) result = xml_read_index(library_basis_list(type_), &scratch, &library);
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
    Create_Default_Preset_Qsb(&record());
  else
    Create_Default_Preset(&record());
  record().lock = 0;
  library.group_count = 0;
  // Routes saved by an earlier run belong to another preset.
  saved_routes_ = {};
  display_handover().input_mode = wizard_input_mode(type_, kInputAnalog);

  window = make_window(-1, -1, title(), kWindowWizard);
  window->set_name("tbackoff");
  join_main_window(*window);
  window->set_position(Gtk::WIN_POS_CENTER);
  auto* vbox = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  window->add(*vbox);

  Gtk::Box* header = editor_add_header(*vbox, title());
  skip_button = make_button(_("Skip"), 100, -1, 1);
  skip_button->set_valign(Gtk::ALIGN_CENTER);
  header->pack_end(*skip_button, false, false, 0);
  skip_button->signal_clicked().connect(sigc::mem_fun(*this, &FastConfigWindow::skip));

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
  Gtk::Box* step1 = step_frame(*left, _("1. Input Type:"));
  input_type_box = Gtk::manage(new Gtk::EventBox());
  input_type_box->set_name("tover");
  input_type_box->set_size_request(-1, 38);
  // The bass system has no option card.
  input_type_combo = make_combobox("Analog", "Digital", type_ == kQSB61 ? nullptr : "Dante Option", 165);
  input_type_combo->set_active(kInputAnalog);
  input_type_combo->set_halign(Gtk::ALIGN_CENTER);
  input_type_combo->set_valign(Gtk::ALIGN_CENTER);
  input_type_box->add(*input_type_combo);
  step1->pack_start(*input_type_box, false, false, 0);
  input_type_combo->signal_changed().connect(sigc::mem_fun(*this, &FastConfigWindow::select_input_type));

  Gtk::Box* step2 = step_frame(*left, "2. Routing Setup:");
  auto* setups_bg = Gtk::manage(new Gtk::EventBox());
  setups_bg->set_name("bg_vert");
  step2->pack_start(*setups_bg, false, false, 0);
  setup_page_holder = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  setups_bg->add(*setup_page_holder);

  // Middle: the diagram, once the library is there.
  auto* middle = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  top->pack_start(*middle, false, false, 0);

  // Right: how to use it, the name and Create.
  auto* right = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  right->set_margin_start(20);
  top->pack_start(*right, false, false, 0);
  right->pack_start(*left_label(_("How to use:"), "tred"), false, false, 4);
  const char* steps[] = {
      N_("1. Select Input Type"), N_("2. Choose Routing Setup"), N_("3. Channel Import (optional)"),
      N_("4. Set Preset Name"), N_("5. Click Create Preset"),
  };
  for (const char* step : steps) right->pack_start(*left_label(_(step), "tlred"), false, false, 0);

  create_button = make_button(_("5. Create Preset"), 178, -1, 1);
  create_button->set_halign(Gtk::ALIGN_START);
  right->pack_end(*create_button, false, false, 0);
  create_button->signal_clicked().connect(sigc::mem_fun(*this, &FastConfigWindow::create_preset));
  auto* name_holder = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  right->pack_end(*name_holder, false, false, 8);
  Gtk::Box* step4 = step_frame(*name_holder, "4. Preset Name:");
  auto* name_bg = Gtk::manage(new Gtk::EventBox());
  name_bg->set_name("bg_small");
  step4->pack_start(*name_bg, false, false, 0);
  name_entry = make_entry(static_cast<int>(kNameChars), 160);
  name_entry->set_name("titalic");
  name_entry->set_text("Preset");
  name_entry->set_tooltip_text(name_entry_tooltip(static_cast<int>(kNameChars)));
  name_entry->set_halign(Gtk::ALIGN_START);
  name_entry->set_margin_start(5);
  name_entry->set_margin_top(5);
  name_entry->set_margin_bottom(5);
  name_bg->add(*name_entry);
  name_changed_ = name_entry->signal_changed().connect(sigc::mem_fun(*this, &FastConfigWindow::change_entry));

  loaded_ = read_library();
  if (!loaded_) {
    label_error = Gtk::manage(new Gtk::Label("Library Error"));
    label_error->set_name("tred");
    label_error->set_valign(Gtk::ALIGN_START);
    top->pack_start(*label_error, false, false, 0);
    window->show_all();
    return;
  }

  // Step 3: one import frame per output (the Sub of the bass system has none).
  body->pack_start(*Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_HORIZONTAL)), false, false, 0);
  auto* imports = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, type_ == kRK856 ? 48 : 0));
  body->pack_start(*imports, false, false, 0);
  int frames_built = 0;
  for (int ch = 0; ch < channel_count(type_); ++ch) {
    Create_Default_Preset_Speaker(&document().imports[static_cast<std::size_t>(ch)]);
    if (type_ == kQSB61 && ch == 0) continue;
    frames_[ch] = std::make_unique<ChannelImportFrame>(type_, ch, library, [this] { redraw_diagram(); });
    Gtk::Widget& frame = frames_[ch]->widget();
    if (type_ != kRK856) frame.set_margin_start(frames_built == 0 ? 245 : 70);
    imports->pack_start(frame, false, false, 0);
    ++frames_built;
  }
  import_read_ = import_file_read().connect(sigc::mem_fun(*this, &FastConfigWindow::on_import_file_read));

  add_setup_pages(*setup_page_holder);
  diagram_area = make_drawing_area(kWizardDiagramWidth, kWizardDiagramHeight, 0);
  middle->pack_start(*diagram_area, false, false, 0);
  diagram_area->signal_draw().connect(sigc::mem_fun(*this, &FastConfigWindow::draw));
  describe_view(*diagram_area, [] {
    return view_text{_("Fast Configuration diagram"),
                     _("The inputs the input type uses, the routing of every output and where its settings come from.")};
  });
  select_setup(0);
  window->show_all();
}

int FastConfigWindow::setups_shown() const {
  return static_cast<int>(std::min<std::uint32_t>(library.setup_count, kBasisShown));
}

int FastConfigWindow::page() const { return static_cast<int>(library.words[1]); }

int FastConfigWindow::input_type() const {
  const int t = input_type_combo->get_active_row_number();
  const int last = type_ == kQSB61 ? kInputDigital : kInputDante;
  return std::clamp(t, static_cast<int>(kInputAnalog), last);
}

ChannelImportFrame* FastConfigWindow::frame(int ch) const {
  if (ch < 0 || ch >= kChannels) return nullptr;
  return frames_[ch].get();
}

void FastConfigWindow::add_setup_pages(Gtk::Box& container) {
  library.words[1] = 0;
  const int shown = setups_shown();
  Gtk::RadioButton::Group group;
  for (int p = 0; p < kBasisPages; ++p) {
    setup_pages[p] = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    setup_pages[p]->set_size_request(-1, 150);
  }
  for (int i = 0; i < shown; ++i) {
    auto* row = Gtk::manage(new Gtk::EventBox());
    row->set_size_request(-1, 30);
    auto* button = Gtk::manage(new Gtk::RadioButton(group, name_text(library.setup_name[i], kLibraryPresetNameSize, true)));
    button->set_margin_start(5);
    row->add(*button);
    // Both buttons of a change are "clicked"; the one that became active loads.
    button->signal_clicked().connect([this, button, i] {
      if (button->get_active()) select_setup(i);
    });
    setup_buttons[i] = button;
    setup_rows[i] = row;
    setup_pages[i / kBasisPageSize]->pack_start(*row, false, false, 0);
  }
  if (shown > 0) setup_rows[0]->set_name("tover");
  for (auto& page : setup_pages) page->show_all();
  container.pack_start(*setup_pages[0], false, false, 0);

  if (library.setup_count <= static_cast<std::uint32_t>(kBasisPageSize)) {
    auto* space = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
    space->set_size_request(-1, 14);
    container.pack_start(*space, false, false, 0);
    return;
  }
  page_buttons_row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 2));
  next_button = make_button(">>", 87, 28, 1);
  previous_button = make_button("<<", 87, 28, 1);
  page_buttons_row->pack_end(*next_button, false, false, 0);
  page_buttons_row->pack_end(*previous_button, false, false, 0);
  previous_button->signal_clicked().connect(sigc::mem_fun(*this, &FastConfigWindow::previous_page));
  next_button->signal_clicked().connect(sigc::mem_fun(*this, &FastConfigWindow::next_page));
  container.pack_start(*page_buttons_row, false, false, 4);
  update_page_buttons();
}

void FastConfigWindow::update_page_buttons() {
  if (next_button == nullptr) return;
  const std::uint32_t p = library.words[1];
  next_button->set_sensitive(library.setup_count > kBasisPageSize * p + kBasisPageSize &&
                                    p + 1 < static_cast<std::uint32_t>(kBasisPages));
  previous_button->set_sensitive(p != 0);
}

void FastConfigWindow::next_page() {
  if (next_button == nullptr) return;
  const std::uint32_t p = library.words[1];
  if (library.setup_count > kBasisPageSize * p + kBasisPageSize && p + 1 < static_cast<std::uint32_t>(kBasisPages))
    turn_page(+1);
}

void FastConfigWindow::previous_page() {
  if (previous_button == nullptr) return;
  if (library.words[1] > 0) turn_page(-1);
}

void FastConfigWindow::turn_page(int step) {
  Gtk::Box& old_page = *setup_pages[library.words[1]];
  if (old_page.get_parent() != nullptr) setup_page_holder->remove(old_page);
  library.words[1] = static_cast<std::uint32_t>(static_cast<int>(library.words[1]) + step);
  Gtk::Box& new_page = *setup_pages[library.words[1]];
  setup_page_holder->pack_start(new_page, false, false, 0);
  setup_page_holder->reorder_child(new_page, 0);
  update_page_buttons();
  // Making the page's first setup active loads it; when it was active
  // already, it is loaded here.
  Gtk::RadioButton* first = setup_buttons[library.words[1] * kBasisPageSize];
  if (first->get_active())
    select_setup(static_cast<int>(library.words[1]) * kBasisPageSize);
  else
    first->set_active(true);
}

void FastConfigWindow::select_setup(int index) {
  const int shown = setups_shown();
  if (shown == 0 || index < 0 || index >= shown) return;
  for (int i = 0; i < shown; ++i)
    if (i != index) set_style(*setup_rows[i], "");
  const int t = input_type();
  set_style(*setup_rows[index], input_style(t));
  selected_ = index;
  library.words[0] = static_cast<std::uint32_t>(index);

  // Read over a copy: a setup that fails half way leaves the preset as the
  // last setup made it, with its routes and their saved copy consistent.
  preset_record loaded = record();
  library.model = static_cast<std::uint32_t>(type_);
  read_outputs outputs;
  outputs.library = &library;
  const int result = xml_read(library_basis_setup(type_, library.setup_file[index]), &loaded, kReadOverlay, &outputs);
  if (result != kReadOk) {
    library_error();
    redraw_diagram();
    return;
  }
  record() = loaded;
  if (t == kInputDante)
    dante_convert_saved(&record(), type_, saved_routes_);
  else
    saved_routes_ = {};  // the fresh routes need no restoring
  redraw_diagram();
}

void FastConfigWindow::select_input_type() {
  const int t = input_type();
  set_style(*input_type_box, input_style(t));
  if (t == kInputDante)
    dante_convert_saved(&record(), type_, saved_routes_);
  else
    dante_restore(&record(), type_, saved_routes_);
  if (selected_ >= 0) set_style(*setup_rows[selected_], input_style(t));
  // The editor that Create opens starts in the mode of the input type.
  display_handover().input_mode = wizard_input_mode(type_, t);
  redraw_diagram();
}

void FastConfigWindow::change_entry() {
  // Plain ASCII without leading blanks, as every preset name.
  std::string stored = filter_name(name_entry->get_text());
  if (stored.size() > kNameChars) stored.resize(kNameChars);
  std::memset(record().name, 0, kPresetNameSize);
  std::memcpy(record().name, stored.data(), stored.size());
  if (stored != name_entry->get_text().raw()) {
    blocked guard(name_changed_);
    name_entry->set_text(stored);
  }
}

void FastConfigWindow::redraw_diagram() {
  if (diagram_area != nullptr) diagram_area->queue_draw();
}

wizard_diagram_state FastConfigWindow::diagram_state() const {
  wizard_diagram_state state;
  state.type = type_;
  state.input_type = input_type();
  for (int ch = 0; ch < channel_count(type_); ++ch)
    if (frames_[ch]) state.rows[static_cast<std::size_t>(ch)] = frames_[ch]->row();
  return state;
}

bool FastConfigWindow::draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  draw_wizard_channels(cr, record(), diagram_state());
  return false;
}

void FastConfigWindow::on_import_file_read(int ok, int file_type, int n) {
  if (ChannelImportFrame* f = frame(n - 1)) f->external_read(ok, file_type);
  redraw_diagram();
}

void FastConfigWindow::create_preset() {
  // The imports are laid over a copy: a library file that cannot be read
  // leaves the preset as the wizard shows it, and the user is told.
  preset_record built = record();
  for (int ch = 0; ch < channel_count(type_); ++ch) {
    if (frames_[ch] && !frames_[ch]->apply(built)) {
      library_error();
      return;
    }
  }
  std::string name = filter_name(name_entry->get_text());
  if (name.size() > kNameChars) name.resize(kNameChars);
  std::memset(built.name, 0, kPresetNameSize);
  std::memcpy(built.name, name.data(), name.size());
  // The record before the imports, with the new name: the editor's first undo.
  preset_record before = record();
  std::memcpy(before.name, built.name, kPresetNameSize);

  const int type = type_;
  dispose_wizard();
  record() = built;
  document().is_new = true;
  rk_start_preset(type, 2);
  editor_add_prior_edit(before);
}

void FastConfigWindow::skip() {
  const int type = type_;
  dispose_wizard();
  if (type == kQSB61)
    Create_Default_Preset_Qsb(&record());
  else
    Create_Default_Preset(&record());
  rk_start_preset(type, 0);
}

}  // namespace norvia
