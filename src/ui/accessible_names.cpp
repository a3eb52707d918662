#include "ui/accessible_names.h"

#include <atk/atk.h>
#include <gdk/gdkkeysyms.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/text.h"

namespace norvia {

namespace {

// Set on a widget whose name the pass must not touch.
constexpr const char* kFixedName = "norvia-accessible-name-fixed";
// The name the pass gave a widget last, so that a later show may renew it.
constexpr const char* kPassName = "norvia-accessible-name-pass";
// A control's own words given by its page, where no label beside it says them.
constexpr const char* kOwnWords = "norvia-accessible-own-words";

const char* data_text(Gtk::Widget& widget, const char* key) {
  return static_cast<const char*>(g_object_get_data(G_OBJECT(widget.gobj()), key));
}

// A label's text as a name: one line, without the colon that ends a label
// in front of its control ("Gain:") and without padding blanks.
Glib::ustring clean(const Glib::ustring& text) {
  std::string s = text.raw();
  for (char& c : s)
    if (c == '\n' || c == '\t') c = ' ';
  auto blank = [](char c) { return c == ' '; };
  while (!s.empty() && (blank(s.back()) || s.back() == ':')) s.pop_back();
  std::size_t first = 0;
  while (first < s.size() && blank(s[first])) ++first;
  return s.substr(first);
}

// The first label with text in the tree under `widget` (itself included),
// depth first, and how many labels with text the tree holds up to two.
void find_labels(Gtk::Widget& widget, Gtk::Label*& first, int& count) {
  if (!widget.get_visible()) return;
  if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) {
    if (clean(label->get_text()).empty()) return;
    if (first == nullptr) first = label;
    ++count;
    return;
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
    for (Gtk::Widget* child : container->get_children()) {
      if (count > 1) return;
      find_labels(*child, first, count);
    }
}

Gtk::Label* first_label(Gtk::Widget& widget) {
  Gtk::Label* first = nullptr;
  int count = 0;
  find_labels(widget, first, count);
  return first;
}

// A widget that is a label, or a band holding one label and nothing else
// that speaks ("Input-Mode:" in its blue band).
Glib::ustring label_of(Gtk::Widget& widget) {
  if (dynamic_cast<Gtk::Button*>(&widget) != nullptr) return {};
  Gtk::Label* first = nullptr;
  int count = 0;
  find_labels(widget, first, count);
  return count == 1 ? clean(first->get_text()) : Glib::ustring();
}

std::vector<Gtk::Widget*> visible_children(Gtk::Container& container) {
  std::vector<Gtk::Widget*> shown;
  for (Gtk::Widget* child : container.get_children())
    if (child->get_visible()) shown.push_back(child);
  return shown;
}

// The text of the label of a grid cell's row, left of `cell`.
Glib::ustring row_label(Gtk::Grid& grid, Gtk::Widget& cell) {
  const int top = grid.child_property_top_attach(cell);
  const int left = grid.child_property_left_attach(cell);
  for (int column = left - 1; column >= 0; --column)
    if (Gtk::Widget* other = grid.get_child_at(column, top))
      if (Glib::ustring text = label_of(*other); !text.empty()) return text;
  return {};
}

bool is_inner_notebook(Gtk::Widget& notebook) {
  for (Gtk::Widget* up = notebook.get_parent(); up != nullptr; up = up->get_parent())
    if (dynamic_cast<Gtk::Notebook*>(up) != nullptr) return true;
  return false;
}

// A control's own words: a button's label, the label that is its mnemonic,
// the label beside it or its frame's title; `level` becomes the widget
// above which its headings are looked for.
Glib::ustring own_name(Gtk::Widget& widget, Gtk::Widget*& level) {
  level = &widget;
  if (const char* words = data_text(widget, kOwnWords)) return words;
  if (dynamic_cast<Gtk::Button*>(&widget) != nullptr) {
    if (Gtk::Label* label = first_label(widget)) return clean(label->get_text());
  }
  if (auto* notebook = dynamic_cast<Gtk::Notebook*>(&widget))
    return is_inner_notebook(*notebook) ? _("Channels") : _("Pages");
  for (Gtk::Widget* mnemonic : widget.list_mnemonic_labels())
    if (auto* label = dynamic_cast<Gtk::Label*>(mnemonic); label != nullptr && !clean(label->get_text()).empty())
      return clean(label->get_text());
  // The label beside it, also when the control sits alone in a frame or a
  // box of its own.
  Gtk::Widget* child = &widget;
  for (int step = 0; step < 4; ++step) {
    Gtk::Container* parent = child->get_parent();
    if (parent == nullptr || dynamic_cast<Gtk::Window*>(parent) != nullptr ||
        dynamic_cast<Gtk::Notebook*>(parent) != nullptr)
      break;
    if (auto* frame = dynamic_cast<Gtk::Frame*>(parent)) {
      if (Glib::ustring title = clean(frame->get_label()); !title.empty()) {
        level = frame;
        return title;
      }
    } else if (auto* grid = dynamic_cast<Gtk::Grid*>(parent)) {
      if (Glib::ustring text = row_label(*grid, *child); !text.empty()) {
        level = child;
        return text;
      }
    } else if (auto* box = dynamic_cast<Gtk::Box*>(parent)) {
      const std::vector<Gtk::Widget*> shown = visible_children(*box);
      for (std::size_t i = 1; i < shown.size(); ++i)
        if (shown[i] == child) {
          if (Glib::ustring text = label_of(*shown[i - 1]); !text.empty()) {
            level = child;
            return text;
          }
        }
      // Beside other controls: the label is not this one's.
      if (shown.size() > 1) break;
    }
    child = parent;
  }
  if (Glib::ustring tip = clean(widget.get_tooltip_text()); !tip.empty()) return tip;
  return {};
}

bool is_control(Gtk::Widget& widget);

// How many controls the tree under `widget` holds, counted up to `limit`.
int controls_in(Gtk::Widget& widget, int limit) {
  int count = is_control(widget) ? 1 : 0;
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
    for (Gtk::Widget* child : container->get_children()) {
      if (count >= limit) break;
      count += controls_in(*child, limit - count);
    }
  return count;
}

// The label or band a group begins with ("High Pass"; "PEQ 3" beside its
// switch). A neighbouring group of the same make as `branch` (the next
// channel's box) heads nothing, nor does one with several controls.
Glib::ustring heading_of(Gtk::Widget& head, Gtk::Widget& branch) {
  if (dynamic_cast<Gtk::Label*>(&head) == nullptr && dynamic_cast<Gtk::EventBox*>(&head) == nullptr) return {};
  const int controls = controls_in(head, 2);
  if (controls > 1 || (controls == 1 && G_OBJECT_TYPE(head.gobj()) == G_OBJECT_TYPE(branch.gobj()))) return {};
  Gtk::Label* label = first_label(head);
  return label != nullptr ? clean(label->get_text()) : Glib::ustring();
}

// The tab label of the page of `notebook` that holds `page`.
Glib::ustring tab_text(Gtk::Notebook& notebook, Gtk::Widget& page) {
  Gtk::Widget* tab = notebook.get_tab_label(page);
  if (tab == nullptr) return {};
  Gtk::Label* label = first_label(*tab);
  return label != nullptr ? clean(label->get_text()) : Glib::ustring();
}

// What heads the groups around a control, innermost first: the band or
// label a box begins with, the row label of a grid, a channel's tab. The
// page itself (the outer notebook) and the window are not part of a name.
std::vector<Glib::ustring> headings_above(Gtk::Widget& level, const Glib::ustring& own) {
  std::vector<Glib::ustring> headings;
  auto add = [&](const Glib::ustring& text) {
    if (text.empty() || text == own) return;
    for (const Glib::ustring& h : headings)
      if (h == text) return;
    headings.push_back(text);
  };
  Gtk::Widget* branch = &level;
  for (Gtk::Container* up = level.get_parent(); up != nullptr; branch = up, up = up->get_parent()) {
    if (dynamic_cast<Gtk::Window*>(up) != nullptr) break;
    if (auto* notebook = dynamic_cast<Gtk::Notebook*>(up)) {
      if (!is_inner_notebook(*notebook)) break;
      add(tab_text(*notebook, *branch));
    } else if (auto* grid = dynamic_cast<Gtk::Grid*>(up)) {
      add(row_label(*grid, *branch));
    } else if (auto* box = dynamic_cast<Gtk::Box*>(up)) {
      const std::vector<Gtk::Widget*> shown = visible_children(*box);
      if (!shown.empty() && shown.front() != branch) add(heading_of(*shown.front(), *branch));
    }
  }
  return headings;
}

bool is_control(Gtk::Widget& widget) {
  if (dynamic_cast<Gtk::Label*>(&widget) != nullptr) return false;
  // A combo box's own button and entry are parts of it.
  if (widget.get_parent() != nullptr && gtk_widget_get_ancestor(GTK_WIDGET(widget.get_parent()->gobj()), GTK_TYPE_COMBO_BOX))
    return false;
  return dynamic_cast<Gtk::ComboBox*>(&widget) != nullptr || widget.get_can_focus();
}

void set_data_text(Gtk::Widget& widget, const char* key, const Glib::ustring& text) {
  g_object_set_data_full(G_OBJECT(widget.gobj()), key, g_strdup(text.c_str()), g_free);
}

void name_from_layout(Gtk::Widget& widget) {
  if (!is_control(widget) || g_object_get_data(G_OBJECT(widget.gobj()), kFixedName) != nullptr) return;
  AtkObject* accessible = gtk_widget_get_accessible(widget.gobj());
  if (accessible == nullptr) return;
  const char* ours = data_text(widget, kPassName);
  // A name someone else set (GTK's own dialogs name some of their parts).
  if (accessible->name != nullptr && (ours == nullptr || std::string(ours) != accessible->name)) return;
  const Glib::ustring name = layout_name(widget);
  if (name.empty()) return;
  // A button GTK names by its label already, with nothing to add.
  if (ours == nullptr && accessible->name == nullptr) {
    const char* own = atk_object_get_name(accessible);
    if (own != nullptr && name == own) return;
  }
  if (accessible->name != nullptr && name == accessible->name) return;
  atk_object_set_name(accessible, name.c_str());
  set_data_text(widget, kPassName, name);
}

gboolean on_map(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
  GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
  if (GTK_IS_WIDGET(object)) name_from_layout(*Glib::wrap(GTK_WIDGET(object)));
  return TRUE;  // stay installed
}

}  // namespace

Glib::ustring layout_name(Gtk::Widget& widget) {
  Gtk::Widget* level = nullptr;
  const Glib::ustring own = own_name(widget, level);
  std::vector<Glib::ustring> parts = headings_above(*level, own);
  Glib::ustring name;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) name += *it + " ";
  if (!own.empty()) return name + own;
  if (!parts.empty()) return clean(name);
  // Alone on a page (a help text): the page's tab says what it is.
  Gtk::Widget* branch = &widget;
  for (Gtk::Container* up = widget.get_parent(); up != nullptr; branch = up, up = up->get_parent())
    if (auto* notebook = dynamic_cast<Gtk::Notebook*>(up)) return tab_text(*notebook, *branch);
  return {};
}

void name_controls_when_shown() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  const guint map = g_signal_lookup("map", GTK_TYPE_WIDGET);
  g_signal_add_emission_hook(map, 0, &on_map, nullptr, nullptr);
}

void set_accessible_name(Gtk::Widget& widget, const Glib::ustring& name) {
  g_object_set_data(G_OBJECT(widget.gobj()), kFixedName, GINT_TO_POINTER(1));
  atk_object_set_name(gtk_widget_get_accessible(widget.gobj()), name.c_str());
}

void set_accessible_label(Gtk::Widget& widget, const Glib::ustring& words) {
  set_data_text(widget, kOwnWords, words);
}

void describe_view(Gtk::Widget& view, std::function<view_text()> text) {
  g_object_set_data(G_OBJECT(view.gobj()), kFixedName, GINT_TO_POINTER(1));
  auto refresh = [&view, text = std::move(text)] {
    AtkObject* accessible = gtk_widget_get_accessible(view.gobj());
    const view_text now = text();
    // Only a change is set, so a screen reader hears of changes only.
    if (accessible->name == nullptr || now.name != accessible->name)
      atk_object_set_name(accessible, now.name.c_str());
    if (accessible->description == nullptr || now.description != accessible->description)
      atk_object_set_description(accessible, now.description.c_str());
  };
  refresh();
  view.signal_draw().connect(
      [refresh](const Cairo::RefPtr<Cairo::Context>&) {
        refresh();
        return false;
      },
      false);
}

void switch_pages_by_keys(Gtk::Window& window, Gtk::Notebook& pages) {
  window.signal_key_press_event().connect(
      [&pages](GdkEventKey* event) {
        const auto mods = event->state & gtk_accelerator_get_default_mod_mask();
        if (mods != GDK_CONTROL_MASK) return false;
        int step = 0;
        if (event->keyval == GDK_KEY_Page_Down || event->keyval == GDK_KEY_KP_Page_Down) step = 1;
        if (event->keyval == GDK_KEY_Page_Up || event->keyval == GDK_KEY_KP_Page_Up) step = -1;
        const int count = pages.get_n_pages();
        if (step == 0 || count == 0) return false;
        pages.set_current_page((pages.get_current_page() + step + count) % count);
        return true;
      },
      false);
}

}  // namespace norvia
