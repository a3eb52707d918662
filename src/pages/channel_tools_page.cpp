// The Channel Tools page: copy parameter groups between channels and reset
// them to the model's defaults.
#include "pages/channel_tools_page.h"
#include "views/display_state.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ui/channel_names.h"
#include "ui/edits.h"
#include "ui/input_mode.h"
#include "ui/signal_guard.h"
#include "model/preset.h"
#include "model/routing.h"
#include "pages/overview.h"
#include "pages/titled_box.h"
#include "pages/view_descriptions.h"
#include "ui/make_widgets.h"
#include "ui/text.h"

namespace norvia {

namespace {

constexpr int kListWidth = 149;
constexpr int kResetListWidth = 150;

// Check box labels by group bit; the page shows them in three columns:
// "Router", "Crossover", "Name" | "Delay", "EQ", "Mute/Groups" | "Level",
// "Dynamics", "Phase".
const char* const kGroupLabels[kParamGroups] = {"Router", "Delay", "Level", "Crossover", "EQ",
                                                "Dynamics", "Name", "Mute/Groups", "Phase"};

// The list items' prefixes by channel; the QSB61's copy lists leave out the Sub.
const char* const kPrefixes[kChannels] = {"A: ", "B: ", "C: ", "D: "};
// Indexed by channel number, so the Sub is channel 0 and the two outputs are channels 1 and 2. A
// copy list that starts at channel 1 therefore still gets the right prefix.
const char* const kPrefixesQsb[3] = {"SUB: ", "OUT A: ", "OUT B: "};

Glib::ustring item(const preset_record& r, int type, int ch) {
  const char* prefix = type == kQSB61 ? kPrefixesQsb[ch] : kPrefixes[ch];
  return prefix + name_text(r.channel[ch].name, kChannelNameSize - 1);
}

// "ALL" is English in both languages on the RK614's reset list.
Glib::ustring all_item(int type) { return type == kRK614 ? Glib::ustring("ALL") : Glib::ustring(_("ALL")); }

// The list's texts, top to bottom.
std::vector<Glib::ustring> texts_of(Gtk::ComboBoxText& combo) {
  std::vector<Glib::ustring> texts;
  const Glib::RefPtr<Gtk::TreeModel> model = combo.get_model();
  for (const Gtk::TreeRow& row : model->children()) {
    Glib::ustring text;
    row.get_value(0, text);
    texts.push_back(text);
  }
  return texts;
}

// Fills the list unless it holds these texts already: a list filled anew
// is measured and drawn again, with its animations, while what changes on
// most reloads is not the names.
void refill(Gtk::ComboBoxText& combo, const preset_record& r, int type, int first, bool with_all, int active) {
  std::vector<Glib::ustring> texts;
  for (int ch = first; ch < channel_count(type); ++ch) texts.push_back(item(r, type, ch));
  if (with_all) texts.push_back(all_item(type));
  if (texts_of(combo) != texts) {
    combo.remove_all();
    for (const Glib::ustring& text : texts) combo.append(text);
  }
  if (combo.get_active_row_number() != active) combo.set_active(active);
}

}  // namespace

Glib::ustring held_by_locks_line(const channel_tools_outcome& outcome) {
  struct word {
    const char* text;  // marked for the catalogue, translated below
    bool plural;
  };
  const std::uint16_t held = outcome.held;
  // The delay itself, unless only the system delay beside it was held.
  const bool delay = (held & kGroupDelay) != 0 &&
                     ((held & kHeldSystemDelay) == 0 || (outcome.lock & kLockDelay) != 0);
  const struct {
    bool held;
    word said;
  } kWords[] = {
      // Translators: the settings listed in "Routing, delay and names are
      // locked and were not copied"; the first one gets a capital.
      {(held & kGroupRouter) != 0, {N_("routing"), false}},
      {delay, {N_("delay"), false}},
      {(held & kHeldSystemDelay) != 0, {N_("system delay"), false}},
      {(held & kGroupCrossover) != 0, {N_("crossover"), false}},
      {(held & kGroupEq) != 0, {N_("EQ"), false}},
      {(held & kGroupDynamics) != 0, {N_("dynamics"), false}},
      {(held & kGroupName) != 0, {N_("names"), true}},
      {(held & kGroupMuteGroups) != 0, {N_("mute and level groups"), true}},
      {(held & kGroupPhase) != 0, {N_("phase"), false}},
  };
  std::vector<word> words;
  for (const auto& w : kWords)
    if (w.held) words.push_back(w.said);
  if (words.empty()) return {};

  Glib::ustring line;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Translators: joins the last two of the locked settings listed.
    if (i > 0) line += i + 1 == words.size() ? _(" and ") : ", ";
    line += _(words[i].text);
  }
  // The sentence starts with a capital (German nouns have one already).
  line = line.substr(0, 1).uppercase() + line.substr(1);
  const bool plural = words.size() > 1 || words.front().plural;
  if (outcome.reset)
    line += plural ? _(" are locked and were not reset")
                   : _(" is locked and was not reset");
  else
    line += plural ? _(" are locked and were not copied")
                   : _(" is locked and was not copied");
  return line;
}

ChannelToolsPage::ChannelToolsPage(EditorHost& editor) : EditorPage(editor, kPageId) {
  lock_registry& locks = editor.locks();

  // The two overview diagrams, marking what a copy would take where.
  draw_area_routing_tools = make_drawing_area(static_cast<int>(display_state::kRoutingWidth),
                                              static_cast<int>(display_state::kRoutingHeight), 1);
  draw_area_routing2_tools = make_drawing_area(static_cast<int>(display_state::kChainWidth),
                                               static_cast<int>(display_state::kChainHeight), 1);
  auto state = [this] { return overview(); };
  connect_overview(*draw_area_routing_tools, overview_diagram::routing, state);
  connect_overview(*draw_area_routing2_tools, overview_diagram::chain, state);
  describe_view(*draw_area_routing_tools, [this] { return routing_diagram_text(editor_); });
  describe_view(*draw_area_routing2_tools, [this] { return chain_diagram_text(editor_); });
  draw_area_routing_tools->signal_button_press_event().connect(
      sigc::mem_fun(*this, &ChannelToolsPage::on_routing_press), false);
  draw_area_routing2_tools->signal_button_press_event().connect(
      sigc::mem_fun(*this, &ChannelToolsPage::on_chain_press), false);
  auto* diagrams = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
  diagrams->set_border_width(5);
  diagrams->pack_start(*draw_area_routing_tools, false, false, 0);
  diagrams->pack_start(*draw_area_routing2_tools, false, false, 0);
  content->pack_start(*diagrams, false, false, 0);

  // Copy: source, "to:", destination, the button.
  combo_src = make_combobox(nullptr, nullptr, nullptr, kListWidth);
  combo_dest = make_combobox(nullptr, nullptr, nullptr, kListWidth);
  combo_res = make_combobox(nullptr, nullptr, nullptr, kResetListWidth);
  fill_lists();
  butt_copy = make_button(_("Copy Channel"), 120, 30, 1);
  butt_res = make_button("Reset", 80, 25, 1);
  butt_copy->set_valign(Gtk::ALIGN_END);

  auto* to = Gtk::manage(new Gtk::Label(_("to:")));
  to->set_size_request(36, -1);
  to->set_justify(Gtk::JUSTIFY_CENTER);
  auto* copy_row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  copy_row->pack_start(*titled_box(_("Copy Channel:"), *combo_src), false, false, 0);
  copy_row->pack_start(*to, false, false, 0);
  copy_row->pack_start(*titled_box(_("Channel:"), *combo_dest, -1, "tover"), false, false, 0);
  copy_row->pack_start(*butt_copy, false, false, 10);

  // The group selection in three columns.
  auto* columns = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 20));
  for (int j = 0; j < 3; ++j) {
    auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
    for (int i = 0; i < 3; ++i) {
      const int bit = 3 * i + j;
      check_param[bit] = Gtk::manage(new Gtk::CheckButton(kGroupLabels[bit]));
      check_param[bit]->set_active((display().tools.param_mask >> bit) & 1);
      column->pack_start(*check_param[bit], false, false, 0);
    }
    columns->pack_start(*column, false, false, 0);
  }
  auto* selection = titled_box(_("Copy / Reset Selection:"), *columns, 415);

  // Reset: the channel and the button.
  auto* reset_body = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
  reset_body->pack_start(*combo_res, false, false, 0);
  reset_body->pack_start(*butt_res, false, false, 0);
  auto* reset = titled_box(_("Reset Channel:"), *reset_body);

  // Copy above reset on the left, the selection both use on the right.
  auto* actions = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6));
  actions->pack_start(*copy_row, false, false, 0);
  auto* reset_row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  reset_row->pack_start(*reset, false, false, 0);
  actions->pack_start(*reset_row, false, false, 0);
  auto* tools = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 30));
  tools->set_border_width(5);
  tools->pack_start(*actions, false, false, 0);
  tools->pack_start(*selection, false, false, 0);
  content->pack_start(*tools, false, false, 0);

  // Under the buttons, a line for what the locks kept from the last copy or
  // reset. It has its place while empty, so the page does not grow when it
  // speaks; a long list wraps rather than widen the window.
  held_line = Gtk::manage(new Gtk::Label());
  held_line->set_halign(Gtk::ALIGN_START);
  held_line->set_xalign(0.0f);
  held_line->set_line_wrap(true);
  held_line->set_margin_start(5);
  content->pack_start(*held_line, false, false, 0);
  show_outcome();

  // A factory preset can be looked at, not changed.
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{combo_src, combo_dest, combo_res, butt_res, butt_copy})
    locks.add_widget(*w, 0);

  conn_src_ = combo_src->signal_changed().connect([this] { change_channel_selection(0); });
  conn_dest_ = combo_dest->signal_changed().connect([this] { change_channel_selection(1); });
  conn_res_ = combo_res->signal_changed().connect(sigc::mem_fun(*this, &ChannelToolsPage::change_reset_selection));
  for (int bit = 0; bit < kParamGroups; ++bit) {
    Gtk::CheckButton* box = check_param[bit];
    conn_param_[bit] = box->signal_toggled().connect(
        [this, box, bit] { change_param_selection(*box, static_cast<std::uint16_t>(1u << bit)); });
  }
  butt_copy->signal_clicked().connect(sigc::mem_fun(*this, &ChannelToolsPage::copy_start));
  butt_res->signal_clicked().connect(sigc::mem_fun(*this, &ChannelToolsPage::reset_start));
  name_changed_ = channel_name_changed().connect([this](int) {
    if (!editor_.closing()) fill_lists();
  });
  // The input routing diagram draws the sources of the input mode.
  mode_changed_ = input_mode_changed().connect([this](int) {
    if (!editor_.closing()) redraw_diagrams();
  });
}

// Both signals exist apart from this page and their lambdas capture `this`. sigc++ does not track
// a plain lambda, so without these calls a later emission would run on a destroyed page.
ChannelToolsPage::~ChannelToolsPage() {
  name_changed_.disconnect();
  mode_changed_.disconnect();
}

void ChannelToolsPage::fill_lists() {
  const int type = editor_.type();
  const bool qsb = type == kQSB61;
  blocked guard({&conn_src_, &conn_dest_, &conn_res_});
  // The QSB61 copies between its two outputs only; the RK614 has no "ALL"
  // to copy to.
  const channel_tools_choices& tools = display().tools;
  refill(*combo_src, editor_.record(), type, qsb ? 1 : 0, false, tools.copy_src);
  refill(*combo_dest, editor_.record(), type, qsb ? 1 : 0, type == kRK856, tools.copy_dest);
  refill(*combo_res, editor_.record(), type, 0, true, tools.reset_index);
}

overview_state ChannelToolsPage::overview() { return editor_overview(editor_, &display().tools); }

bool ChannelToolsPage::on_routing_press(GdkEventButton* event) {
  if (routing_press(event->x, event->y, editor_.type(), editor_.state().view_scale.scale_x, editor_.state().view_scale.scale_y))
    editor_.show_page(kPageRouting);
  return false;
}

bool ChannelToolsPage::on_chain_press(GdkEventButton* event) {
  show_chain_block(editor_, event);
  return false;
}

void ChannelToolsPage::redraw_diagrams() {
  draw_area_routing_tools->queue_draw();
  draw_area_routing2_tools->queue_draw();
}

void ChannelToolsPage::change_channel_selection(int which) {
  Gtk::ComboBoxText& combo = which == 0 ? *combo_src : *combo_dest;
  const auto index = static_cast<std::uint8_t>(std::max(0, combo.get_active_row_number()));
  (which == 0 ? display().tools.copy_src : display().tools.copy_dest) = index;
  redraw_diagrams();
}

void ChannelToolsPage::change_reset_selection() {
  display().tools.reset_index = std::max(0, combo_res->get_active_row_number());
}

void ChannelToolsPage::change_param_selection(Gtk::CheckButton& toggle, std::uint16_t bit) {
  std::uint16_t& mask = display().tools.param_mask;
  mask = static_cast<std::uint16_t>(toggle.get_active() ? mask | bit : mask & ~bit);
  redraw_diagrams();
}

void ChannelToolsPage::copy_start() {
  const channel_tools_choices& t = display().tools;
  if (t.copy_src == t.copy_dest) return;
  apply(false, [this, t] {
    copy_channel(editor_.record(), editor_.type(), t.copy_src, t.copy_dest, t.param_mask);
  });
}

void ChannelToolsPage::reset_start() {
  const channel_tools_choices& t = display().tools;
  apply(true, [this, t] { reset_channel(editor_.record(), editor_.type(), t.reset_index, t.param_mask); });
}

void ChannelToolsPage::reload_from_record() {
  fill_lists();
  show_outcome();
}

void ChannelToolsPage::show_outcome() { held_line->set_text(held_by_locks_line(display().tools_outcome)); }

void ChannelToolsPage::apply(bool reset, const std::function<void()>& change) {
  // One edit: committed once the loop is idle, with the record as the
  // pages then show it; undo gives the channels back as they were.
  mark_preset_changed();
  display_state& d = display();
  // What the locks keep from the change, for the page to say.
  const preset_record& r = editor_.record();
  d.tools_outcome = {groups_held_by_locks(r, editor_.type(), d.tools.param_mask), r.lock, reset};
  change();
  // Every page shows the changed channels, as after an undo; the window,
  // the page and its choices stay as they are.
  editor_.reload();
}

}  // namespace norvia
