// The program's message catalogue (gettext). Texts are written in English in
// the sources and marked for translation; the German lives in po/de.po.
// Which catalogue a text comes from is gettext's process-wide choice: the
// locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), or use_catalogue_language().
#pragma once

#include <string>

namespace norvia {

inline constexpr const char* kTextDomain = "norvia-preset-editor";

// Reads the catalogues of the text domain from `locale_dir`
// (<locale_dir>/de/LC_MESSAGES/norvia-preset-editor.mo), as UTF-8.
void bind_catalogue(const std::string& locale_dir);

// The language of the catalogue the texts come from ("de"), "" when no
// catalogue matches the locale (the texts stay English).
std::string catalogue_language();

// Takes the texts from the catalogue of `language` ("de"; "en" or "" for the
// English source texts) from now on, whatever locale the process started in.
void use_catalogue_language(const std::string& language);

// A marked text in the catalogue's language; the text itself when the
// catalogue has no translation of it.
const char* translated(const char* english);
// The same for a text that needs a context to be translated: the context
// tells apart two meanings of one English text.
const char* translated(const char* context, const char* english);

// The marker of the core's texts (the interface's own, in ui/text.h, gives
// Glib::ustring): a file of the core says `using core_texts::_;`.
namespace core_texts {
inline const char* _(const char* english) { return translated(english); }
inline const char* C_(const char* context, const char* english) { return translated(context, english); }
}  // namespace core_texts

}  // namespace norvia

// Marks a text for the catalogue without translating it (tables of texts that
// are translated where they are shown).
#define N_(text) (text)
#define NC_(context, text) (text)
