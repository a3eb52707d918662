// The SVG module: a document rendered with librsvg into a cairo image.
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "libraries/svg_module.h"

// Parses the document with librsvg, draws it at one uniform scale into an image sized from the
// dimensions it reports, and sends every failure after parsing through the same release of the
// handle with a null result.
extern "C" __attribute__((visibility("default"))) cairo_surface_t* norvia_render_svg(const char* data,
                                                                                     std::size_t size,
                                                                                     int max_width,
                                                                                     int max_height) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(data), size, &error);
  if (error) g_error_free(error);
  if (!handle) return nullptr;

  cairo_surface_t* result = nullptr;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  RsvgDimensionData dimensions{};
  rsvg_handle_get_dimensions(handle, &dimensions);
  if (dimensions.width > 0 && dimensions.height > 0 && max_width > 0 && max_height > 0) {
    // The tighter side sets the scale: 400 x 300 into 200 x 200 gives min(1, 0.5, 0.67) = 0.5, so
    // a 200 x 150 image.
    const double scale = std::min({1.0, static_cast<double>(max_width) / dimensions.width,
                                   static_cast<double>(max_height) / dimensions.height});
    const int width = std::clamp(static_cast<int>(std::ceil(dimensions.width * scale)), 1, max_width);
    const int height = std::clamp(static_cast<int>(std::ceil(dimensions.height * scale)), 1, max_height);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(image);
    cairo_scale(cr, scale, scale);
    // Cairo reports failure through a status, not a null pointer, so the calls above are harmless
    // on a failed surface and are checked together here.
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS && rsvg_handle_render_cairo(handle, cr) &&
        cairo_status(cr) == CAIRO_STATUS_SUCCESS) {
      cairo_surface_flush(image);
      result = image;
    } else {
      cairo_surface_destroy(image);
    }
    cairo_destroy(cr);
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_object_unref(handle);
  return result;
}
// A symbol looked up by name carries no type, so a changed signature has to fail here at compile
// time.
static_assert(std::is_same_v<decltype(&norvia_render_svg), norvia::svg_renderer>);
