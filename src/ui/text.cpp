// Language and text conversion.
#include "ui/text.h"

#include <glib.h>

#include <clocale>

#include "model/name_codec.h"

namespace norvia {

namespace {

// The one language of the run's windows (see the list in text.h), read
// through txt_language; written only by start_texts and set_language.
int current_language = 0;

}  // namespace

const int& txt_language = current_language;

int language_from_tag(const std::string& tag) {
  // Case-sensitive on purpose: "de_AT", "de-ch" and "deu" are German, "DE" is not.
  const bool german = tag.compare(0, 2, "de") == 0;
  return german ? 1 : 0;
}

int start_texts(const std::string& locale_dir) {
  // The C library's messages follow the user's locale only once it is set.
  std::setlocale(LC_ALL, "");
  bind_catalogue(locale_dir);
  current_language = language_from_tag(catalogue_language());
  return current_language;
}

void set_language(int language) {
  current_language = language == 1 ? 1 : 0;
  use_catalogue_language(current_language == 1 ? "de" : "en");
}

Glib::ustring _(const char* english) { return Glib::ustring(translated(english)); }

Glib::ustring C_(const char* context, const char* english) { return Glib::ustring(translated(context, english)); }

Glib::ustring latin1_to_utf8(const char* latin1) {
  if (latin1 == nullptr) return {};
  // Every byte is a valid Latin-1 character, so the conversion cannot fail
  // on the input; a null result would only mean the converter is missing.
  gchar* utf8 = g_convert(latin1, -1, "UTF-8", "ISO-8859-1", nullptr, nullptr, nullptr);
  if (utf8 == nullptr) return {};
  Glib::ustring result(utf8);
  g_free(utf8);
  return result;
}

Glib::ustring name_text(const char* bytes, std::size_t size, bool trim_blanks) {
  return Glib::ustring(name_bytes_to_utf8(bytes, size, trim_blanks));
}

}  // namespace norvia
