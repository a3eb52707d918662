// The open editor's response values and view state, for the tests of the
// response views and the pages that keep them.
#pragma once

#include <cstddef>

#include "editor/editor_window.h"
#include "filters/channel_response.h"
#include "views/editor_state.h"
#include "views/response_views.h"

namespace norvia::test {

inline editor_state& view_state() { return editor_window()->state(); }
inline response_view_context view() { return view_context(*editor_window()); }
inline const channel_response& response_of(int ch) {
  return editor_window()->state().responses[static_cast<std::size_t>(ch)];
}
// The EQ view's main curve at column x, in pixel rows.
inline double eq_row(int ch, int x) { return db_to_row(response_of(ch).eq.db[static_cast<std::size_t>(x)]); }
inline double section_db(int ch, int section, int x) {
  return response_of(ch).section[static_cast<std::size_t>(section)].db[static_cast<std::size_t>(x)];
}

}  // namespace norvia::test
