// The marks of check and radio buttons (tick, bullet, the dash of an
// undecided box) drawn from GTK's pre-rendered images.
//
// GTK's default theme recolours an SVG for each mark, and it renders that SVG
// again every time the style of a checked box is computed: when the box is
// built, on every state change, and for every box in a window whenever the
// window gains or loses the focus. That costs about a millisecond per box,
// and the editor holds hundreds of them (a Channel Tools copy, which shows
// seven, spent half its time there). The theme ships the same marks
// pre-rendered as symbolic PNGs, which recolour in microseconds and give the
// same pixels at a scale of 1.
//
// Only for the default theme and a scale of 1: another theme draws marks of
// its own, and on a scaled screen the small images would be blurred.
#pragma once

namespace norvia {

// Installs the pre-rendered marks on the default screen when they fit the
// theme in use, and follows later changes of the theme. Once per process.
void use_prerendered_check_marks();

// Whether the pre-rendered marks are installed now.
bool prerendered_check_marks_in_use();

}  // namespace norvia
