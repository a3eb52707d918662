// The message catalogue through the C library's gettext.
#include "model/catalogue.h"

#include <libintl.h>
#include <clocale>
#include <cstdlib>
#include <cstring>

namespace norvia {

void bind_catalogue(const std::string& locale_dir) {
  bindtextdomain(kTextDomain, locale_dir.c_str());
  bind_textdomain_codeset(kTextDomain, "UTF-8");
  textdomain(kTextDomain);
}

std::string catalogue_language() {
  // The empty text translates to the header of the catalogue found.
  const std::string header = dgettext(kTextDomain, "");
  const std::string field = "Language: ";
  const std::size_t at = header.find(field);
  if (at == std::string::npos) return {};
  const std::size_t start = at + field.size();
  return header.substr(start, header.find('\n', start) - start);
}

void use_catalogue_language(const std::string& language) {
  // gettext ignores LANGUAGE in the "C" locale; C.UTF-8 changes nothing
  // else for the messages and is always there.
  const char* messages = std::setlocale(LC_MESSAGES, nullptr);
  if (messages == nullptr || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0)
    std::setlocale(LC_MESSAGES, "C.UTF-8");
  // "en" has no catalogue: the English source texts.
  setenv("LANGUAGE", language.empty() ? "en" : language.c_str(), 1);
  // Setting the domain again makes gettext forget the texts it looked up.
  textdomain(kTextDomain);
}

const char* translated(const char* english) { return dgettext(kTextDomain, english); }

const char* translated(const char* context, const char* english) {
  // A text with a context is stored as "context\004text".
  const std::string key = std::string(context) + '\004' + english;
  const char* found = dgettext(kTextDomain, key.c_str());
  return found == key.c_str() || std::strcmp(found, key.c_str()) == 0 ? english : found;
}

}  // namespace norvia
