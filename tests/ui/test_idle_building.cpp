// Building the pages the user has not shown yet in idle time: it waits for
// the window's first paint, and the pages it builds stay out of the window
// (no layout, and so no paint, of the window) until the user shows one,
// which then shows whole.
#include <gtkmm.h>

#include <string>

#include "editor/editor_window.h"
#include "editor_fixture.h"
#include "model/preset.h"
#include "pages/editor_page.h"
#include "pages/peq_page.h"

namespace norvia {
namespace {

using test::wait_for;

// Every page of the model and every channel tab built.
bool everything_built(EditorWindow& editor) {
  for (int id = 0; id < kPageCount; ++id) {
    if (!editor.has_page(id)) continue;
    EditorPage* page = editor.built_page(id);
    if (page == nullptr) return false;
    if (ChannelTabs* tabs = page->channel_tabs())
      for (int ch = 0; ch < tabs->notebook()->get_n_pages(); ++ch)
        if (!tabs->built(ch)) return false;
  }
  return true;
}

struct model_case {
  const char* name;
  int type;
};

void PrintTo(const model_case& c, std::ostream* out) { *out << c.name; }

class IdleBuilding : public test::EditorTest, public ::testing::WithParamInterface<model_case> {};

TEST_P(IdleBuilding, HiddenPagesAreBuiltWithoutLayingOutTheWindow) {
  new_document(GetParam().type);
  rk_start_preset(GetParam().type, 0);
  EditorWindow& editor = *editor_window();
  // Layouts of the notebook after the first paint, which starts the
  // building. (Layouts rather than paints: other windows on the shared
  // screen may uncover this one.)
  int resizes = 0;
  sigc::connection resized =
      editor.notebook->signal_size_allocate().connect([&resizes, &editor](Gtk::Allocation&) {
        if (editor.drawn()) ++resizes;
      });
  ASSERT_TRUE(wait_for([&] { return everything_built(editor); })) << "idle time did not build every page";
  test::pump();
  resized.disconnect();
  EXPECT_EQ(resizes, 0) << "the window was laid out for pages nobody looks at";

  // A page built in idle time shows whole when the user picks its tab.
  editor.notebook->set_current_page(page_index(GetParam().type, kPagePeq));
  PeqPage& peq = *editor.built_page<PeqPage>();
  Gtk::SpinButton& freq = *peq.peq_spin_freq[0];
  ASSERT_TRUE(wait_for([&] { return freq.get_mapped() && freq.get_allocated_width() > 1; }))
      << "the page never appeared";
  EXPECT_EQ(peq.page_box, editor.vbox_notebook[kPagePeq]);
  EXPECT_EQ(editor.vbox_notebook[kPagePeq]->get_children().size(), 5u) << "header (3 parts), background, status bar";
}

INSTANTIATE_TEST_SUITE_P(Models, IdleBuilding,
                         ::testing::Values(model_case{"RK856", kRK856}, model_case{"QSB61", kQSB61}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvia
