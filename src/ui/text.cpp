// Language and text conversion.
#include "ui/text.h"

#include <glib.h>

#include "model/name_codec.h"

namespace norvia {

int txt_language = 0;

int language_from_tag(const std::string& pango_language) {
  // Case-sensitive on purpose: "de_AT", "de-ch" and "deu" are German, "DE" is not.
  const bool german = pango_language.compare(0, 2, "de") == 0;
  return german ? 1 : 0;
}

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

Glib::ustring tr(const char* english, const char* german) {
  return latin1_to_utf8(txt_language == 1 ? german : english);
}

Glib::ustring name_text(const char* bytes, std::size_t size, bool trim_blanks) {
  return Glib::ustring(name_bytes_to_utf8(bytes, size, trim_blanks));
}

}  // namespace norvia
