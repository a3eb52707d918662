// The main window: language rule, menus, accelerators, toolbar, layout and
// the close handling of make_window.
#include <gdk/gdkkeysyms.h>
#include <glib/gstdio.h>
#include <gtest/gtest-spi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "harness.h"
#include "shell/main_window.h"
#include "ui/dialogs.h"

namespace norvia {
namespace {

using test::MainWindowTest;
using test::send_delete;

// ---- language ---------------------------------------------------------------

struct language_case {
  // Becomes part of the test's name, where only letters, digits and underscores are allowed. That
  // is why the tag "de-ch" is named "de_ch" and the tag without characters is named "empty".
  const char* name;
  const char* tag;
  // 1 stands for German and 0 for English, the same numbers rebuild_main_window() takes.
  int language;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failure would show the struct's raw bytes.
void PrintTo(const language_case& c, std::ostream* os) { *os << c.name; }

class LanguageRule : public ::testing::TestWithParam<language_case> {};

// The comparison is exact and case-sensitive: "deu" starts with "de" and gives 1, while "DE" and
// "De" give 0. "d" is too short to match, and in "en_DE" the country part does not count.
TEST_P(LanguageRule, FirstTwoCharactersDecide) {
  EXPECT_EQ(language_from_tag(GetParam().tag), GetParam().language) << '"' << GetParam().tag << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Tags, LanguageRule,
    ::testing::Values(language_case{"de_AT", "de_AT", 1}, language_case{"de_ch", "de-ch", 1},
                      language_case{"deu", "deu", 1}, language_case{"de", "de", 1},
                      language_case{"DE", "DE", 0}, language_case{"De", "De", 0},
                      language_case{"dE", "dE", 0}, language_case{"d", "d", 0},
                      language_case{"en", "en", 0}, language_case{"en_DE", "en_DE", 0},
                      language_case{"empty", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- helpers ----------------------------------------------------------------

MainWindow& shell() { return main_window(); }

// Returns a pointer so that it compares directly with the elements of get_children(). It belongs
// to the main window of the moment, so look it up again after each rebuild.
Gtk::MenuItem* item_of(main_command command) { return &main_window().item(command); }

// An item without a submenu gives an empty list, so a comparison with the expected children fails
// instead of dereferencing null.
std::vector<Gtk::Widget*> menu_children(Gtk::MenuItem* item) {
  Gtk::Menu* menu = item->get_submenu();
  return menu != nullptr ? menu->get_children() : std::vector<Gtk::Widget*>{};
}

// The text the item shows (its label child, mnemonic underscores included).
std::string shown_label(Gtk::MenuItem* item) {
  // An item whose child is not a label gives an empty string, which a comparison with the expected
  // text then reports.
  auto* label = dynamic_cast<Gtk::Label*>(item->get_child());
  return label != nullptr ? std::string(label->get_label()) : std::string();
}

// Asks GTK's own stock table for the label, so the expected text follows the language GTK runs in.
// The underscore that marks the mnemonic is part of it, as it is in shown_label().
std::string stock_label(const char* stock_id) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkStockItem stock;
  // The strings in the filled struct belong to GTK and are not freed here. When the lookup fails
  // the struct stays unset, so it is read only if `known` is true.
  const bool known = gtk_stock_lookup(stock_id, &stock);
  G_GNUC_END_IGNORE_DEPRECATIONS
  return known ? std::string(stock.label) : std::string();
}

// The stock id of the image an item shows; empty when it has none.
std::string item_image_stock(Gtk::MenuItem* item) {
  std::string result;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (GTK_IS_IMAGE_MENU_ITEM(item->gobj())) {
    GtkImageMenuItem* image_item = GTK_IMAGE_MENU_ITEM(item->gobj());
    GtkWidget* image = gtk_image_menu_item_get_image(image_item);
    // An image may also hold a pixbuf or a named icon. The stock id may be asked for only when the
    // storage type is stock, otherwise GTK logs a critical warning.
    if (image != nullptr && gtk_image_get_storage_type(GTK_IMAGE(image)) == GTK_IMAGE_STOCK) {
      gchar* stock_id = nullptr;
      // The returned id still belongs to the image, so it is copied into `result` and not freed.
      gtk_image_get_stock(GTK_IMAGE(image), &stock_id, nullptr);
      if (stock_id != nullptr) result = stock_id;
    }
    // The mark makes the comparison fail for an icon that is set but depends on the user's menu
    // image setting: "gtk-new (hidden)" is not equal to "gtk-new". One string thus checks both the
    // icon and that it is shown.
    if (!gtk_image_menu_item_get_always_show_image(image_item)) result += " (hidden)";
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
  return result;
}

// The defaulted comparison lets whole vectors of accelerators be compared, so one too many fails
// just like one missing.
struct accel {
  guint key = 0;
  GdkModifierType mods = GdkModifierType(0);
  bool operator==(const accel&) const = default;
};

// Used by GoogleTest for failure messages. gtk_accelerator_name() allocates the string it returns,
// hence the g_free(); a key of 0 is printed as "none".
std::ostream& operator<<(std::ostream& os, const accel& a) {
  gchar* name = gtk_accelerator_name(a.key, a.mods);
  os << (a.key == 0 ? "none" : name);
  g_free(name);
  return os;
}

// The accelerators of `item` that live in the main window's shortcuts.
std::vector<accel> accelerators_of(Gtk::MenuItem* item) {
  std::vector<accel> found;
  // The list is newly allocated but its closures are not, so g_list_free() below releases the list
  // alone.
  GList* closures = gtk_widget_list_accel_closures(GTK_WIDGET(item->gobj()));
  for (GList* l = closures; l != nullptr; l = l->next) {
    // The group is searched for the entry with this very closure. The lambda has to convert to a C
    // function pointer and cannot capture, so the closure travels through the data argument. A
    // closure from some other group finds nothing and is skipped.
    GtkAccelKey* key = gtk_accel_group_find(
        main_window().shortcuts()->gobj(),
        [](GtkAccelKey*, GClosure* closure, gpointer data) -> gboolean {
          return closure == static_cast<GClosure*>(data);
        },
        l->data);
    if (key != nullptr) found.push_back({key->accel_key, key->accel_mods});
  }
  g_list_free(closures);
  return found;
}

// ---- menus ------------------------------------------------------------------

using enum main_command;

// Widgets are compared by address and in order, so an item that is added, missing or moved fails
// here. The separator before Quit counts as a child too.
TEST_F(MainWindowTest, MenuBarHoldsFileEditAndOtherInOrder) {
  EXPECT_EQ(shell().menu_bar().get_children(),
            (std::vector<Gtk::Widget*>{&shell().file_menu(), &shell().edit_menu(), &shell().other_menu()}));
  EXPECT_EQ(menu_children(&shell().file_menu()),
            (std::vector<Gtk::Widget*>{item_of(new_preset), item_of(open), item_of(open_recent), item_of(save),
                                       item_of(save_as), item_of(close_preset), &shell().quit_separator(),
                                       item_of(quit)}));
  EXPECT_EQ(item_of(new_preset)->get_submenu(), &shell().new_preset_menu());
  EXPECT_EQ(menu_children(item_of(new_preset)),
            (std::vector<Gtk::Widget*>{item_of(new_rk856), item_of(new_rk614), item_of(new_qsb61),
                                       item_of(library_rk856), item_of(library_rk614)}));
  EXPECT_EQ(menu_children(&shell().edit_menu()),
            (std::vector<Gtk::Widget*>{item_of(undo), item_of(redo), item_of(check_preset)}));
  EXPECT_EQ(menu_children(&shell().other_menu()),
            (std::vector<Gtk::Widget*>{item_of(check_updates), item_of(help)}));
}

TEST_F(MainWindowTest, StockItemsShowStockLabelsAndEveryIconIsShown) {
  EXPECT_EQ(shown_label(item_of(open)), stock_label("gtk-open"));
  EXPECT_EQ(shown_label(item_of(save)), stock_label("gtk-save"));
  EXPECT_EQ(shown_label(item_of(save_as)), stock_label("gtk-save-as"));
  EXPECT_EQ(shown_label(item_of(help)), stock_label("gtk-help"));
  // Pairs of a command and the icon its item must show. An icon that is present but not forced to
  // show fails as well, because item_image_stock() then adds a mark to the id.
  const std::vector<std::pair<main_command, const char*>> icons = {
      {new_preset, "gtk-new"},       {open, "gtk-open"},           {save, "gtk-save"},
      {save_as, "gtk-save-as"},      {close_preset, "gtk-close"},  {quit, "gtk-quit"},
      {new_rk856, "gtk-new"},        {new_rk614, "gtk-new"},       {new_qsb61, "gtk-new"},
      {library_rk856, "gtk-convert"}, {library_rk614, "gtk-convert"}, {help, "gtk-help"},
  };
  for (const auto& [command, stock_id] : icons)
    EXPECT_EQ(item_image_stock(item_of(command)), stock_id) << shown_label(item_of(command));
  EXPECT_EQ(item_image_stock(item_of(check_updates)), "") << "Check for Updates has no icon";
}

struct label_case {
  const char* name;
  // A function rather than a reference, because the table is built before the test rebuilds the
  // main window. Each call finds the item in the window that exists at that moment.
  Gtk::MenuItem& (*item)();
  const char* english;
  const char* german;
};

// Gives each command a plain function of its own whose address fits label_case::item. The menu
// titles are not commands, so the table uses lambdas without captures for them.
template <main_command command>
Gtk::MenuItem& command_item() {
  return main_window().item(command);
}

void PrintTo(const label_case& c, std::ostream* os) { *os << c.name; }

class MenuLabels : public ::testing::TestWithParam<label_case> {
 protected:
  void TearDown() override { test::stop_answering_dialogs(); }
};

TEST_P(MenuLabels, FollowTheLanguage) {
  // Only the case is kept over the two rebuilds. c.item() is called again after each one, since
  // the item of the replaced window must not be used.
  const label_case& c = GetParam();
  test::rebuild_main_window(0);
  EXPECT_EQ(shown_label(&c.item()), c.english);
  test::rebuild_main_window(1);
  EXPECT_EQ(shown_label(&c.item()), c.german);
}

// Some German texts are split into two literals after an escape, as in "ge\xc3\xb6" "ffnet". A hex
// escape takes every hex digit that follows, so an "f" directly behind it would be read as part of
// the number.
INSTANTIATE_TEST_SUITE_P(
    Items, MenuLabels,
    ::testing::Values(
        label_case{"File", []() -> Gtk::MenuItem& { return main_window().file_menu(); }, "_File", "_Datei"},
        label_case{"Other", []() -> Gtk::MenuItem& { return main_window().other_menu(); }, "_Other", "_Sonstiges"},
        label_case{"New", &command_item<new_preset>, "_Generate new preset...", "_Neues Preset erzeugen..."},
        label_case{"OpenRecent", &command_item<open_recent>, "Open _Recent", "_Zuletzt ge\xc3\xb6" "ffnet"},
        label_case{"ClosePreset", &command_item<close_preset>, "_Close Preset", "Preset s_chliessen"},
        label_case{"Quit", &command_item<quit>, "Preset Editor & Wizard _Quit", "Preset Editor & Wizard _beenden"},
        label_case{"RK856", &command_item<new_rk856>, "RK_856 Preset-Editor", "RK_856 Preset-Editor"},
        label_case{"RK614", &command_item<new_rk614>, "RK_614 Preset-Editor", "RK_614 Preset-Editor"},
        label_case{"QSB61", &command_item<new_qsb61>, "_QSB61 Preset-Editor", "_QSB61 Preset-Editor"},
        label_case{"LibraryRK856", &command_item<library_rk856>, "RK856 _Library", "RK856 _Bibliothek"},
        label_case{"LibraryRK614", &command_item<library_rk614>, "RK614 L_ibrary", "RK614 B_ibliothek"},
        label_case{"Updates", &command_item<check_updates>, "_Check for Updates...", "Auf _Updates pr\xc3\xbc" "fen..."}),
    [](const auto& info) { return std::string(info.param.name); });

// Every item of the menu bar and its menus has a mnemonic, none shared
// within its menu, in both languages. (This process runs in English, so the
// stock items show GTK's English labels here.)
std::vector<Gtk::MenuItem*> items_of(Gtk::MenuShell& shell) {
  std::vector<Gtk::MenuItem*> items;
  // A separator is a menu item by type as well, but it has no text and would fail the label check
  // in the mnemonics test, so it is left out here.
  for (Gtk::Widget* child : shell.get_children())
    if (auto* item = dynamic_cast<Gtk::MenuItem*>(child); item != nullptr && !dynamic_cast<Gtk::SeparatorMenuItem*>(child))
      items.push_back(item);
  return items;
}

class MenuMnemonics : public ::testing::TestWithParam<int> {
 protected:
  // The German run would otherwise leave a German main window to the tests after it.
  void TearDown() override { test::rebuild_main_window(0); }
};

TEST_P(MenuMnemonics, EveryItemHasItsOwnKey) {
  test::rebuild_main_window(GetParam());
  std::vector<Gtk::MenuShell*> menus = {&shell().menu_bar()};
  // The list grows while it is walked, so the loop goes by index; iterators would be invalidated
  // by push_back(). The bar adds File, Edit and Other, and File then adds its New submenu, which
  // makes 1 + 3 + 1 = 5 menus.
  for (std::size_t m = 0; m < menus.size(); ++m) {
    std::vector<guint> keys;
    for (Gtk::MenuItem* item : items_of(*menus[m])) {
      auto* label = dynamic_cast<Gtk::Label*>(item->get_child());
      ASSERT_NE(label, nullptr);
      // Lower case, so that "_S" and "_s" count as the same key. A label without a mnemonic gives
      // GDK_KEY_VoidSymbol, which the next check reports.
      const guint key = gdk_keyval_to_lower(label->get_mnemonic_keyval());
      EXPECT_NE(key, static_cast<guint>(GDK_KEY_VoidSymbol)) << "no mnemonic: " << label->get_label();
      EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 0) << "shared mnemonic: " << label->get_label();
      keys.push_back(key);
      // The submenu of Open Recent is not walked, so its entries need no mnemonics and do not
      // affect the count of menus.
      if (Gtk::Menu* submenu = item->get_submenu(); submenu != nullptr && item != item_of(open_recent))
        menus.push_back(submenu);
    }
  }
  // Guards the walk itself: if a submenu were not found, the checks above would pass without
  // having looked at its items.
  EXPECT_EQ(menus.size(), 5u) << "the bar, File, File > New, Edit, Other";
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuMnemonics, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "English" : "German"; });

// The first list needs an open preset or a recorded change, the second must work without either.
TEST_F(MainWindowTest, NothingToSaveOrCloseAtStart) {
  for (main_command command : {save, save_as, close_preset, undo, redo})
    EXPECT_FALSE(item_of(command)->get_sensitive()) << shown_label(item_of(command));
  for (main_command command : {new_preset, open, open_recent, quit, new_rk856, new_rk614, new_qsb61,
                               library_rk856, library_rk614, check_updates, help})
    EXPECT_TRUE(item_of(command)->get_sensitive()) << shown_label(item_of(command));
  // The titles stay usable even where items below them are disabled, as Undo and Redo are in Edit.
  for (Gtk::MenuItem* title : {&shell().file_menu(), &shell().edit_menu(), &shell().other_menu()})
    EXPECT_TRUE(title->get_sensitive()) << shown_label(title);
  EXPECT_TRUE(shell().toolbar().get_visible());
}

TEST_F(MainWindowTest, FileItemsCarryTheStockAccelerators) {
  const auto ctrl = GDK_CONTROL_MASK;
  // The key of Save As is still the lower-case s: GTK's accelerator groups store the lower-case
  // key and keep Shift in the modifiers only.
  const auto shift_ctrl = GdkModifierType(GDK_SHIFT_MASK | GDK_CONTROL_MASK);
  // The comparison covers the whole list of an item's accelerators, so an empty list states that
  // the item has none in the window's group.
  const std::vector<std::pair<main_command, std::vector<accel>>> expected = {
      {open, {{GDK_KEY_o, ctrl}}},
      {save, {{GDK_KEY_s, ctrl}}},
      {save_as, {{GDK_KEY_s, shift_ctrl}}},
      {close_preset, {{GDK_KEY_w, ctrl}}},
      {quit, {{GDK_KEY_q, ctrl}}},
      // Created with the group but without a standard accelerator, or without the group.
      {library_rk856, {}},
      {library_rk614, {}},
      {new_preset, {}},
      {new_rk856, {}},
      {new_rk614, {}},
      {new_qsb61, {}},
      {check_updates, {}},
      {help, {}},
  };
  for (const auto& [command, accels] : expected)
    EXPECT_EQ(accelerators_of(item_of(command)), accels) << shown_label(item_of(command));
  // The group works for the main window's key presses.
  GSList* groups = gtk_accel_groups_from_object(G_OBJECT(shell().gobj()));
  // An accelerator in a group that is not attached to the window would pass the checks above and
  // still never react to a key. The list belongs to GTK and is not freed.
  EXPECT_NE(g_slist_find(groups, shell().shortcuts()->gobj()), nullptr);
}

// ---- toolbar ----------------------------------------------------------------

struct tool_case {
  main_command command;
  const char* english;
  const char* german;
  // Compared with the image's icon name, not with a stock id. The toolbar's new buttons therefore
  // expect "document-new" where the menu items expect "gtk-new".
  const char* icon;
};

const tool_case kTools[] = {
    {new_rk856, "RK856", "RK856", "document-new"},
    {library_rk856, "RK856 Library", "RK856 Bibliothek", "gtk-convert"},
    {new_rk614, "RK614", "RK614", "document-new"},
    {library_rk614, "RK614 Library", "RK614 Bibliothek", "gtk-convert"},
    {new_qsb61, "QSB61", "QSB61", "document-new"},
};

TEST_F(MainWindowTest, ToolbarOffersFiveModelShortcutsInOrder) {
  for (int language : {0, 1}) {
    test::rebuild_main_window(language);
    SCOPED_TRACE(language == 1 ? "German" : "English");
    // Fetched inside the loop, because the rebuild just above replaces the window the toolbar
    // belongs to.
    Gtk::Toolbar& toolbar = shell().toolbar();
    // Stops the test if the count differs, since the loop below pairs each position with an entry
    // of kTools.
    ASSERT_EQ(toolbar.get_n_items(), 5);
    EXPECT_EQ(toolbar.get_toolbar_style(), Gtk::TOOLBAR_BOTH_HORIZ);
    EXPECT_FALSE(toolbar.get_show_arrow());
    for (int i = 0; i < 5; ++i) {
      const tool_case& c = kTools[i];
      Gtk::ToolButton* button = shell().tool_button(c.command);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(toolbar.get_nth_item(i), button) << "position " << i + 1;
      EXPECT_EQ(button->get_label(), language == 1 ? c.german : c.english);
      // In the BOTH_HORIZ style GTK shows the text beside the icon only for important items; the
      // others would appear as bare icons.
      EXPECT_TRUE(button->get_is_important()) << c.english;
      auto* image = dynamic_cast<Gtk::Image*>(button->get_icon_widget());
      ASSERT_NE(image, nullptr) << c.english;
      EXPECT_EQ(image->get_icon_name(), c.icon);
      EXPECT_EQ(image->property_icon_size().get_value(), GTK_ICON_SIZE_SMALL_TOOLBAR);
      // The themes in use must know the icon: no "missing image" in the toolbar.
      EXPECT_TRUE(Gtk::IconTheme::get_default()->has_icon(c.icon)) << c.icon;
    }
  }
}

// ---- main window ------------------------------------------------------------

TEST_F(MainWindowTest, MainWindowIsTheStyledTopLevel) {
  EXPECT_EQ(shell().get_title(), "Norvia - Preset Editor V2");
  EXPECT_EQ(shell().get_name(), "main_win");
  EXPECT_FALSE(shell().get_accept_focus());
  EXPECT_TRUE(shell().get_resizable());
  EXPECT_EQ(shell().get_border_width(), 1u);
  EXPECT_EQ(shell().get_child(), &shell().content());
  EXPECT_EQ(shell().content().get_orientation(), Gtk::ORIENTATION_VERTICAL);
  EXPECT_EQ(shell().content().get_spacing(), 0);
  ASSERT_TRUE(shell().window_group());
  EXPECT_EQ(shell().get_group(), shell().window_group());
  Glib::RefPtr<Gdk::Pixbuf> icon = shell().get_icon();
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->get_width(), 80);
  EXPECT_EQ(icon->get_height(), 80);
  EXPECT_EQ(test::find_toplevels("Norvia - Preset Editor V2").size(), 1u);
}

TEST_F(MainWindowTest, ChildrenStackFromMenuBarToStatusBar) {
  // Xvfb has no window manager to maximise the window: give it a desktop size.
  shell().resize(1280, 800);
  // The new size arrives with later events, so the loop pumps until it does, for at most 200
  // rounds with 5 ms of sleep each, about a second in sleep. The limit of 700 leaves room below
  // the requested 800 for the border and rounding.
  for (int i = 0; i < 200 && shell().content().get_allocated_height() < 700; ++i) {
    test::pump();
    g_usleep(5000);
  }
  ASSERT_GE(shell().content().get_allocated_height(), 700);
  const std::vector<Gtk::Widget*> order = {&shell().menu_bar(), &shell().toolbar_row(), &shell().toolbar_separator(), &shell().start_picture(),
                                           &shell().status_bar()};
  EXPECT_EQ(shell().content().get_children(), order);
  EXPECT_EQ(shell().toolbar_row().get_children(), std::vector<Gtk::Widget*>{&shell().toolbar()});
  // Each child is compared with the one before it. The bottom edge may touch the next top edge but
  // not pass it, so overlapping children or a wrong order fail.
  for (std::size_t i = 1; i < order.size(); ++i) {
    const Gtk::Allocation above = order[i - 1]->get_allocation();
    const Gtk::Allocation below = order[i]->get_allocation();
    EXPECT_LE(above.get_y() + above.get_height(), below.get_y()) << "child " << i;
  }
  // The picture takes the free space and stays centred in it; the status
  // bar sits at the bottom. (Children without "fill" are centred in their
  // slot, so a few pixels of slack are expected.)
  const Gtk::Allocation sep = shell().toolbar_separator().get_allocation();
  const Gtk::Allocation pic = shell().start_picture().get_allocation();
  const Gtk::Allocation bar = shell().status_bar().get_allocation();
  const Gtk::Allocation box = shell().content().get_allocation();
  // The free space above and below the picture. In a slot of 600 units, for example, a picture 400
  // high should leave about 100 on either side.
  const int gap_above = pic.get_y() - (sep.get_y() + sep.get_height());
  const int gap_below = bar.get_y() - (pic.get_y() + pic.get_height());
  // Makes sure there is free space at all; without it the two gaps would be equal at zero and the
  // centring would prove nothing.
  EXPECT_GT(gap_above, 20);
  EXPECT_NEAR(gap_above, gap_below, 10);
  EXPECT_NEAR(bar.get_y() + bar.get_height(), box.get_y() + box.get_height(), 8);
}

// The members have GTK's own types because their addresses are passed straight to
// gtk_box_query_child_packing().
struct packing {
  gboolean expand, fill;
  guint padding;
  GtkPackType pack;
  bool operator==(const packing&) const = default;
};

std::ostream& operator<<(std::ostream& os, const packing& p) {
  return os << "expand " << p.expand << " fill " << p.fill << " padding " << p.padding
            << (p.pack == GTK_PACK_END ? " end" : " start");
}

TEST_F(MainWindowTest, ChildrenArePackedAsTheLayoutNeeds) {
  const std::vector<std::pair<Gtk::Widget*, packing>> expected = {
      {&shell().menu_bar(), {FALSE, TRUE, 0, GTK_PACK_START}},
      {&shell().toolbar_row(), {FALSE, FALSE, 0, GTK_PACK_START}},
      {&shell().toolbar_separator(), {FALSE, FALSE, 0, GTK_PACK_START}},
      {&shell().start_picture(), {TRUE, FALSE, 0, GTK_PACK_START}},
      {&shell().status_bar(), {FALSE, FALSE, 0, GTK_PACK_END}},
  };
  // Asks the box itself for the packing, so a wrong flag is reported even where the resulting
  // layout happens to look the same.
  for (const auto& [child, want] : expected) {
    packing got{};
    gtk_box_query_child_packing(shell().content().gobj(), child->gobj(), &got.expand, &got.fill, &got.padding,
                                &got.pack);
    EXPECT_EQ(got, want) << G_OBJECT_TYPE_NAME(child->gobj());
  }
  packing toolbar{};
  // The toolbar sits in its row and not directly in content(), so the row is the box to ask.
  gtk_box_query_child_packing(shell().toolbar_row().gobj(), GTK_WIDGET(shell().toolbar().gobj()), &toolbar.expand,
                              &toolbar.fill, &toolbar.padding, &toolbar.pack);
  EXPECT_EQ(toolbar, (packing{TRUE, TRUE, 0, GTK_PACK_START}));
}

// German comes first and English last, so the test ends with an English window.
TEST_F(MainWindowTest, StartPictureFollowsTheLanguage) {
  test::rebuild_main_window(1);
  EXPECT_EQ(shell().start_picture().property_file().get_value(), "Debug/main_editor_DE.png");
  test::rebuild_main_window(0);
  EXPECT_EQ(shell().start_picture().property_file().get_value(), "Debug/main_editor_EN.png");
}

// The lookup goes by title, which is the same for every main window, so an old one left open would
// make the count 2.
TEST_F(MainWindowTest, RebuildLeavesOneMainWindow) {
  test::rebuild_main_window(0);
  test::rebuild_main_window(1);
  EXPECT_EQ(test::find_toplevels("Norvia - Preset Editor V2").size(), 1u);
}

// ---- a rebuilt main window -------------------------------------------------------

// Each rebuild replaces the main window; what the others follow and sit over
// is the new one alone (a handler of an old one would run on freed memory).
class RebuiltMainWindow : public test::EditorTest {
 protected:
  // The second rebuild replaces a window that was itself made by a rebuild. This also covers
  // connections set up during rebuilding, not just those of the first window. The base class is
  // set up first.
  void SetUp() override {
    test::EditorTest::SetUp();
    test::rebuild_main_window(0);
    test::rebuild_main_window(0);
  }
};

TEST_F(RebuiltMainWindow, FollowsTheEditorAndTheEditorSitsOverIt) {
  ASSERT_EQ(parent_window(), &main_window());
  open_new(kRK614);
  ASSERT_NE(editor_window(), nullptr);
  EXPECT_FALSE(shell().toolbar().get_visible());
  EXPECT_FALSE(shell().is_enabled(open));
  EXPECT_TRUE(shell().is_enabled(save_as));
  // The editor must be transient for the current main window; the address of a replaced one would
  // point at a destroyed window.
  EXPECT_EQ(editor_window()->window().get_transient_for(), &main_window());
  change_preset();
  edits().flush();
  test::pump();
  EXPECT_FALSE(shell().is_enabled(save)) << "a new preset is saved with Save As only";
  EXPECT_TRUE(shell().is_enabled(undo));
  shell().item(undo).activate();
  test::pump();
  EXPECT_TRUE(shell().is_enabled(redo));
  // Closing the editor has to bring back the state without a document: the toolbar is visible
  // again and Save As and Undo are disabled.
  close_editor();
  EXPECT_TRUE(shell().toolbar().get_visible());
  EXPECT_FALSE(shell().is_enabled(save_as));
  EXPECT_FALSE(shell().is_enabled(undo));
}

TEST_F(RebuiltMainWindow, ErrorDialogsSitOverIt) {
  // show_error() returns while its dialog is still open, which is why the dialog can be looked up,
  // checked and closed afterwards.
  show_error("Something went wrong");
  test::pump();
  const std::vector<Gtk::Window*> dialogs = test::error_dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->get_transient_for(), &main_window());
  test::close_error_dialogs();
  EXPECT_TRUE(test::error_dialogs().empty()) << "its OK button closes it";
}

TEST_F(RebuiltMainWindow, TakesItsHelpWindowAlong) {
  shell().item(help).activate();
  test::pump();
  ASSERT_EQ(test::find_toplevels("Preset Editor Help").size(), 1u);
  // The help window goes with the main window that opened it. Both sides are checked: no such
  // window is left on the screen, and the new main window does not hold one.
  test::rebuild_main_window(0);
  EXPECT_TRUE(test::find_toplevels("Preset Editor Help").empty());
  EXPECT_EQ(shell().help_window(), nullptr);
}

// ---- make_window ------------------------------------------------------------

bool has_delete_handler(Gtk::Window& window) {
  // "delete-event" is registered on GtkWidget, so the signal is looked up on that type. The 0
  // means no signal detail, and TRUE counts handlers that are blocked at the moment too.
  return g_signal_has_handler_pending(window.gobj(), g_signal_lookup("delete-event", GTK_TYPE_WIDGET),
                                      0, TRUE);
}

class MakeWindowKind : public MainWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(MakeWindowKind, IsAResizableTopLevelWithItsCloseHandling) {
  const int kind = GetParam();
  // The window comes back as a plain pointer that nothing else deletes here, so the test deletes
  // it at the end. The title holds a UTF-8 letter to show that it arrives unchanged.
  Gtk::Window* window = make_window(-1, -1, "Kind test \xc3\xa4", kind);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->get_title(), "Kind test \xc3\xa4");
  EXPECT_EQ(window->get_window_type(), Gtk::WINDOW_TOPLEVEL);
  EXPECT_TRUE(window->get_resizable());
  EXPECT_EQ(window->get_border_width(), 1u);
  int w = 0, h = 0;
  window->get_size_request(w, h);
  // GTK reports -1 for a side without a size request, so -1 passed in must stay -1.
  EXPECT_EQ(w, -1);
  EXPECT_EQ(h, -1);
  // Only the main and editor kinds have close handling of their own so far.
  EXPECT_EQ(has_delete_handler(*window), kind <= kWindowEditor) << "kind " << kind;
  delete window;
}

INSTANTIATE_TEST_SUITE_P(Kinds, MakeWindowKind, ::testing::Values(0, 1, 2, 3, 4, 5, 6),
                         [](const auto& info) { return "kind" + std::to_string(info.param); });

TEST_F(MainWindowTest, MakeWindowPassesTheSizeRequest) {
  // Width and height differ, so swapping them on the way would be noticed.
  Gtk::Window* window = make_window(320, 200, "Sized", kWindowHelp);
  int w = 0, h = 0;
  window->get_size_request(w, h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);
  delete window;
}

TEST_F(MainWindowTest, ClosingTheMainWindowWithoutEditorEndsWithoutQuestion) {
  test::answer_dialogs({});  // any question would be a failure
  // Clears the request first so that the one seen below comes from this close. The call at the end
  // keeps it from reaching the next test.
  test::forget_quit();
  // For a delete event, false lets GTK go on and destroy the window, while true would keep it
  // open.
  EXPECT_FALSE(send_delete(shell())) << "the window must be let go";
  EXPECT_TRUE(test::quit_requested());
  EXPECT_TRUE(test::dialogs_seen().empty());
  test::forget_quit();
}

TEST_F(MainWindowTest, QuitWithoutEditorEndsWithoutQuestion) {
  test::answer_dialogs({});
  test::forget_quit();
  // The menu item takes another way in than the window's close button, and must end the program
  // with no question either.
  item_of(quit)->activate();
  test::pump();
  EXPECT_TRUE(test::quit_requested());
  EXPECT_TRUE(test::dialogs_seen().empty());
  test::forget_quit();
}

// ---- dialog seam --------------------------------------------------------------

TEST_F(MainWindowTest, RunDialogGoesThroughTheInstalledRunner) {
  Gtk::Dialog dialog("Question?", shell(), true);
  int seen_response = 0;
  dialog.signal_response().connect([&](int id) { seen_response = id; });
  // An answer consists of the response, the file to choose and the title of the dialog it is meant
  // for.
  test::answer_dialogs({{GTK_RESPONSE_YES, "", "Question?"}});
  EXPECT_EQ(run_dialog(dialog), GTK_RESPONSE_YES);
  // The response has to arrive through the signal as well as by the return value, so that handlers
  // connected to a dialog also run in tests. The start value 0 differs from GTK_RESPONSE_YES,
  // which is negative.
  EXPECT_EQ(seen_response, GTK_RESPONSE_YES);
  EXPECT_TRUE(test::dialogs_answered());
}

TEST_F(MainWindowTest, FileChooserAnswerSetsTheChosenFile) {
  // A folder of its own: nothing else writes there while the chooser watches it.
  gchar* made = g_dir_make_tmp("norvia-chooser-XXXXXX", nullptr);
  ASSERT_NE(made, nullptr);
  const std::string folder = made;
  // g_dir_make_tmp() allocates the string, so it is freed once it has been copied.
  g_free(made);
  const std::string existing = Glib::build_filename(folder, "Club.nvp");
  // The open case needs a file that exists. The save case names New.nvp, which is never created,
  // because a chooser only returns a name.
  Glib::file_set_contents(existing, "x");
  const struct {
    Gtk::FileChooserAction action;
    const char* title;
    std::string path;
  } cases[] = {
      {Gtk::FILE_CHOOSER_ACTION_SAVE, "Save File", Glib::build_filename(folder, "New.nvp")},
      {Gtk::FILE_CHOOSER_ACTION_OPEN, "Open File", existing},
  };
  // The QSB61 slot dialog holds a folder chooser widget of its own.
  Gtk::FileChooserWidget folders(Gtk::FILE_CHOOSER_ACTION_SELECT_FOLDER);
  test::choose_file(GTK_FILE_CHOOSER(folders.gobj()), folder);
  EXPECT_EQ(folders.get_filename(), folder);
  for (const auto& c : cases) {
    // Built anew for each case, so the choice of the first chooser cannot pass for that of the
    // second.
    Gtk::FileChooserDialog chooser(shell(), c.title, c.action);
    chooser.add_button("gtk-cancel", Gtk::RESPONSE_CANCEL);
    chooser.add_button("gtk-ok", Gtk::RESPONSE_ACCEPT);
    test::answer_dialogs({{GTK_RESPONSE_ACCEPT, c.path, c.title}});
    EXPECT_EQ(run_dialog(chooser), GTK_RESPONSE_ACCEPT) << c.title;
    EXPECT_EQ(chooser.get_filename(), c.path) << c.title;
    EXPECT_TRUE(test::dialogs_answered());
  }
  // g_rmdir() removes only an empty folder, so the file has to go first.
  g_remove(existing.c_str());
  g_rmdir(folder.c_str());
}

TEST_F(MainWindowTest, UnexpectedDialogIsCancelledNotRun) {
  Gtk::Dialog dialog("Surprise", shell(), true);
  test::answer_dialogs({});
  int result = 0;
  // The macro catches the failure reported by the runner and passes only if there is exactly one
  // with this text. The assignment inside it keeps the return value for the check below, which
  // expects Cancel and not the initial 0.
  EXPECT_NONFATAL_FAILURE(result = run_dialog(dialog), "unexpected dialog \"Surprise\"");
  EXPECT_EQ(result, GTK_RESPONSE_CANCEL);
}

TEST_F(MainWindowTest, NonModalDialogIsAnsweredByTitle) {
  Gtk::Dialog dialog("Error!", shell());
  int seen_response = 0;
  dialog.signal_response().connect([&](int id) { seen_response = id; });
  // Shown and not run, so control comes back at once and the answer is given from outside, by
  // title.
  dialog.show();
  // A title that matches no open dialog is reported by false, so a caller can tell that nobody was
  // answered.
  EXPECT_FALSE(test::respond_to("No such dialog", GTK_RESPONSE_OK));
  EXPECT_TRUE(test::respond_to("Error!", GTK_RESPONSE_OK));
  EXPECT_EQ(seen_response, GTK_RESPONSE_OK);
}

TEST(Latin1, GermanTextsBecomeUtf8) {
  // Each Latin-1 byte from 0x80 up becomes two bytes. 0xfc has the top two bits 11, giving 0xc0 +
  // 3 = 0xc3, and the low six bits 0x3c, giving 0x80 + 0x3c = 0xbc.
  EXPECT_EQ(latin1_to_utf8("Preset ung\xfcltig!"), "Preset ung\xc3\xbcltig!");
  EXPECT_EQ(latin1_to_utf8("\xc4\xd6\xdc\xe4\xf6\xfc\xdf"),
            "\xc3\x84\xc3\x96\xc3\x9c\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f");
  // Bytes below 0x80 are the same in both encodings and pass through unchanged.
  EXPECT_EQ(latin1_to_utf8("plain"), "plain");
  EXPECT_EQ(latin1_to_utf8(""), "");
  // A null pointer is accepted and gives an empty string, so callers need no check of their own.
  EXPECT_EQ(latin1_to_utf8(nullptr), "");
}

}  // namespace
}  // namespace norvia
