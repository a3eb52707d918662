// "Set with the handler blocked" as one line: a programmatic change of a
// widget that must not run its own handler again blocks the handler's
// connection for the guard's lifetime.
#pragma once

#include <sigc++/sigc++.h>

#include <initializer_list>
#include <vector>

namespace norvia {

class blocked {
 public:
  explicit blocked(sigc::connection& c) : conns_{&c} { block_all(); }
  blocked(std::initializer_list<sigc::connection*> cs) : conns_(cs) { block_all(); }
  ~blocked() {
    for (sigc::connection* c : conns_) c->unblock();
  }
  blocked(const blocked&) = delete;
  blocked& operator=(const blocked&) = delete;

 private:
  void block_all() {
    for (sigc::connection* c : conns_) c->block();
  }
  std::vector<sigc::connection*> conns_;
};

}  // namespace norvia
