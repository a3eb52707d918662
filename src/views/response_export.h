// "Export Response...": a response view as the user sees it, saved as a
// picture (PNG at twice the screen size, or SVG) or its curve as CSV, for an
// installation's documentation.
#pragma once

#include <cairomm/context.h>
#include <gtkmm.h>

#include <functional>
#include <string>

#include "filters/channel_response.h"

namespace norvia {

// Paints the view (846 x 205 pixels at scale 1) on a context.
using view_painter = std::function<void(const Cairo::RefPtr<Cairo::Context>&)>;
// The curve as CSV text, header line included.
using curve_writer = std::function<std::string()>;

enum class export_format { png, svg, csv };

// The format a file name asks for by its ending (any case); a name without
// one of ".png", ".svg", ".csv" gets the ending of `chosen` (the file type
// chosen in the chooser) appended and is of that format.
export_format export_format_of(std::string* path, export_format chosen = export_format::png);
// ".png", ".svg", ".csv".
const char* export_extension(export_format format);
// `name` with its ending replaced by (or, without one of the three, given)
// the ending of `format`.
std::string with_export_extension(const std::string& name, export_format format);

// Height of the title band above the view in an exported picture.
constexpr int kExportTitleHeight = 26;
// The title band of an exported picture at scale 1: `title` (UTF-8) in
// black on white, kResponseViewWidth x kExportTitleHeight from (0, 0).
void paint_export_title(const Cairo::RefPtr<Cairo::Context>& cr, const std::string& title);

// Writes the picture (the title band, the view and its frequency label
// strip, on white) or the curve to `path`. False when the file cannot be
// written.
bool write_response_export(const std::string& path, export_format format, const std::string& title,
                           const view_painter& paint, const curve_writer& curve);

// The same for a picture of its own size that `paint` fills whole (no
// frequency strip added below it).
bool write_picture_export(const std::string& path, export_format format, int width, int height,
                          const view_painter& paint, const curve_writer& curve);

// The CSV of a channel's crossover view ("freq_hz,xo_db") or EQ view
// ("freq_hz,eq_db") from its response; the crossover curve only where the
// view draws it.
std::string xo_curve_csv(const channel_response& resp);
std::string eq_curve_csv(const channel_response& resp);

// The Save File chooser of the export (PNG, SVG and CSV filters, the
// overwrite question; choosing a file type gives the proposed name that
// type's ending), then the file; an error dialog when writing fails.
// `title` heads the picture.
void export_response(Gtk::Window& parent, const std::string& proposed_name, const std::string& title,
                     const view_painter& paint, const curve_writer& curve);
// The same for a picture of its own size (write_picture_export).
void export_picture(Gtk::Window& parent, const std::string& proposed_name, int width, int height,
                    const view_painter& paint, const curve_writer& curve);

// The heading row above a response view: "Frequency Response" at the left,
// "Export Response..." at the right, calling `on_export`.
Gtk::Box* make_response_heading(const std::function<void()>& on_export);

}  // namespace norvia
