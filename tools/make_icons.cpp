// Renders the desktop icons of the program from the same drawing as its
// window icon: PNGs at 48, 128 and 256 pixels and a scalable SVG. The files
// are committed under data/icons; run this again after changing the icon:
//   make_icons <output folder>        (default: data/icons)
#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <cstdio>
#include <string>

#include "drawing/icon.h"

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : "data/icons";
  for (int size : {48, 128, 256}) {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, size, size);
    norvia::paint_window_icon(Cairo::Context::create(surface), size);
    const std::string path = out + "/norvia-preset-editor-" + std::to_string(size) + ".png";
    surface->write_to_png(path);
    std::printf("%s\n", path.c_str());
  }
  const std::string svg = out + "/norvia-preset-editor.svg";
  {
    auto surface = Cairo::SvgSurface::create(svg, 256, 256);
    norvia::paint_window_icon(Cairo::Context::create(surface), 256);
    surface->finish();
  }
  std::printf("%s\n", svg.c_str());
  return 0;
}
