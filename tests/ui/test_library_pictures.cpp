// Every description picture of the application libraries renders with
// librsvg, in English and German, at a size that fits the picture area, and
// draws something on it. The working directory is data/ (harness), so the
// program's own relative paths are used.
#include <gtest/gtest.h>
#include <librsvg/rsvg.h>

#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "files/library.h"
#include "files/library_paths.h"
#include "model/preset.h"

namespace norvia {
namespace {

// Renders the picture onto a 520 x 310 surface; "" when it rendered, else
// what went wrong. *inked gets the number of pixels that are not white.
std::string render(const std::string& path, int* inked) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
  if (!handle) {
    std::string what = error ? error->message : "cannot be loaded";
    if (error) g_error_free(error);
    return what;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 520, 310);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  const gboolean ok = rsvg_handle_render_cairo(handle, cr);
  RsvgDimensionData size;
  rsvg_handle_get_dimensions(handle, &size);
  G_GNUC_END_IGNORE_DEPRECATIONS
  cairo_surface_flush(surface);
  *inked = 0;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < 310; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < 520; ++x) *inked += (row[x] & 0xFFFFFF) != 0xFFFFFF;
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  if (!ok) return "rendering failed";
  if (size.width > 520 || size.height > 310) {
    return "is " + std::to_string(size.width) + " x " + std::to_string(size.height) + ", larger than the area";
  }
  return "";
}

class LibraryPictures : public ::testing::TestWithParam<int> {};

TEST_P(LibraryPictures, EveryPresetHasBothPicturesAndTheyRender) {
  const int type = GetParam();
  library_record library{};
  preset_record scratch;
  Create_Default_Preset(&scratch);
  ASSERT_EQ(library_read_apps(type, &scratch, &library), 0);
  ASSERT_GT(library.app_count, 0u);
  int pictures = 0;
  for (std::uint32_t a = 0; a < library.app_count; ++a) {
    const library_app& app = library.apps[a];
    for (std::uint32_t p = 0; p < app.preset_count; ++p) {
      for (bool german : {false, true}) {
        const std::string path = library_app_description(type, app.mode, app.preset_file[p], german);
        int inked = 0;
        EXPECT_EQ(render(path, &inked), "") << path;
        EXPECT_GT(inked, 2000) << path << " draws almost nothing";
        ++pictures;
      }
    }
  }
  EXPECT_GT(pictures, 0);
}

INSTANTIATE_TEST_SUITE_P(Models, LibraryPictures, ::testing::Values(kRK856, kRK614),
                         [](const auto& info) { return std::string(model_name(info.param)); });

TEST(LibraryPictureCheck, AMissingOrBrokenPictureIsReported) {
  int inked = 0;
  EXPECT_NE(render("DEBUG/lib/RK856/APPS/DESC/NONE/NONE.svg", &inked), "");
  const std::string broken = std::string(g_get_tmp_dir()) + "/norvia-broken.svg";
  g_file_set_contents(broken.c_str(), "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect", -1, nullptr);
  EXPECT_NE(render(broken, &inked), "");
  std::remove(broken.c_str());
}

}  // namespace
}  // namespace norvia
