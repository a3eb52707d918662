// Texts and language of every window: the language fixed at start, the one
// text picker, and the conversions of the program's byte texts for GTK.
#pragma once

#include <glibmm/ustring.h>

#include <cstddef>
#include <string>

namespace norvia {

// 1 German, 0 English; fixed at start from pango's default language.
extern int txt_language;
extern int user_mode_set;
// The language rule: German exactly when the first two characters are "de".
int language_from_tag(const std::string& pango_language);

// Latin-1 texts (German umlauts) to UTF-8 for GTK.
Glib::ustring latin1_to_utf8(const char* latin1);

// The text for the current language. The program's texts are Latin-1, so
// German umlauts are written as bytes ("pr\xfc" "fen"); both are converted
// here, no caller converts on its own.
Glib::ustring tr(const char* english, const char* german);

// A name field of the record (`size` bytes, perhaps without a NUL) as text,
// with the file format's character mapping; trim_blanks drops the blanks
// the reader pads a field with.
Glib::ustring name_text(const char* bytes, std::size_t size, bool trim_blanks = false);

}  // namespace norvia
