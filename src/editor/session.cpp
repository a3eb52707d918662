#include "editor/session.h"

#include "editor/editor_window.h"

namespace norvia {

editor_session::editor_session() = default;
// The session ends with the program, after GTK: a window still open then is
// left to the end of the process, as GTK leaves its own.
editor_session::~editor_session() { static_cast<void>(editor_window.release()); }

editor_session& session() {
  static editor_session the_session;
  return the_session;
}

preset_document& document() { return session().document; }

}  // namespace norvia
