// The SVG module (norvia-svg.so, a program module: files/program_module.h):
// librsvg and the XML and Unicode libraries behind it are loaded when the
// first description picture is drawn, not with the program.
#pragma once

#include <cairo.h>

#include <cstddef>

namespace norvia {

// Renders the SVG document in data[0, size) into a new ARGB32 image of at
// most max_width x max_height pixels, scaled down to fit (never up); the
// caller owns the image. Null when the document does not load or render,
// its dimensions are empty or no surface can be made.
using svg_renderer = cairo_surface_t* (*)(const char* data, std::size_t size, int max_width, int max_height);
constexpr const char* kSvgModuleName = "norvia-svg.so";
constexpr const char* kSvgRendererSymbol = "norvia_render_svg";

}  // namespace norvia
