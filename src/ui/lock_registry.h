// The one list of widgets that the preset's locks and its factory state grey
// out. Every page registers the widgets it builds, with the lock bit that
// governs them, when it builds them; the factory state and the lock
// processing then walk this list instead of naming each page's widgets.
#pragma once

#include <gtkmm.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace norvia {

// A lock check box: in a page header or on the Create Preset page. All boxes
// of one lock show the same state.
struct lock_box {
  Gtk::CheckButton* box;
  std::uint8_t lock;  // the kLock* bit it shows
};

// A widget that a lock makes insensitive.
struct locked_widget {
  Gtk::Widget* widget;
  // The kLock* bit that greys it out; 0 for widgets that only the factory
  // state greys out (gain, mute, the Channel Tools controls...).
  std::uint8_t lock;
  // A factory preset also gives it the style name "tfact" (the frequency,
  // Q and gain spin buttons and the crossover type combos).
  bool factory_style;
  // Whether the widget may be sensitive while its lock is clear (a PEQ
  // band's spins only while the band is on...). Empty: always.
  std::function<bool()> sensitive_when_unlocked;
};

class lock_registry {
 public:
  void add_box(Gtk::CheckButton& box, std::uint8_t lock) { boxes_.push_back({&box, lock}); }

  void add_widget(Gtk::Widget& widget, std::uint8_t lock, bool factory_style = false,
                  std::function<bool()> sensitive_when_unlocked = {}) {
    widgets_.push_back({&widget, lock, factory_style, std::move(sensitive_when_unlocked)});
  }

  const std::vector<lock_box>& boxes() const { return boxes_; }
  const std::vector<locked_widget>& widgets() const { return widgets_; }

  // The boxes of one lock (lock 1 has three: Crossover, Delay, Create Preset).
  std::vector<Gtk::CheckButton*> boxes_of(std::uint8_t lock) const {
    std::vector<Gtk::CheckButton*> found;
    for (const lock_box& entry : boxes_)
      if (entry.lock == lock) found.push_back(entry.box);
    return found;
  }

 private:
  std::vector<lock_box> boxes_;
  std::vector<locked_widget> widgets_;
};

}  // namespace norvia
