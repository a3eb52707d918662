/*
 * Builds the library's file paths by joining text, and reads the two application indexes in the
 * order they depend on. Every path goes through library_path, so the root and the model folder are
 * decided in one place. Mode keys and file names are inserted unchanged; the index reader's
 * library_plain_name test is what keeps them to a single path component.
 */
#include "files/library_paths.h"

#include "files/library.h"
#include "files/xml_read.h"

namespace norvia {

const char* library_model_folder(int type) {
  if (type == kRK856) return "RK856";
  if (type == kQSB61) return "QSB61";
  return "RK614";
}

// For kQSB61 and "APPS/apps.xml" the result is "DEBUG/lib/QSB61/APPS/apps.xml". The separator is
// added here, so rest starts without one.
std::string library_path(int type, const std::string& rest) {
  return std::string("DEBUG/lib/") + library_model_folder(type) + "/" + rest;
}

std::string library_apps_index(int type) { return library_path(type, "APPS/apps.xml"); }
std::string library_apps_list(int type) { return library_path(type, "APPS/list.xml"); }
std::string library_speaker_groups(int type) { return library_path(type, "SPEAKERS/apps.xml"); }
std::string library_speaker_list(int type) { return library_path(type, "SPEAKERS/list.xml"); }
std::string library_basis_list(int type) { return library_path(type, "BASIS/basis.xml"); }

std::string library_app_preset(int type, const char* mode, const char* file) {
  return library_path(type, std::string("APPS/PRESET/") + mode + "/" + file + ".nvp");
}

// The German mark goes between name and extension: "abc" becomes "abcd.svg".
std::string library_app_description(int type, const char* mode, const char* file, bool german) {
  return library_path(type, std::string("APPS/DESC/") + mode + "/" + file + (german ? "d" : "") + ".svg");
}

std::string library_basis_setup(int type, const char* file) {
  return library_path(type, std::string("BASIS/SETUP/") + file + ".nvp");
}

std::string library_speaker_channel(int type, const char* mode, const char* file) {
  return library_path(type, std::string("SPEAKERS/CHANNEL/") + mode + "/" + file + ".nvp");
}

int library_read_apps(int type, preset_record* record, library_record* library, std::string* what) {
  library->model = static_cast<std::uint32_t>(type);
  // The applications must be counted before the list is read, since its presets are attached by
  // mode key and those without a match are skipped. A failure stops the loop, and the record keeps
  // what was read until then.
  for (const std::string& path : {library_apps_index(type), library_apps_list(type)}) {
    std::string reason;
    const int result = xml_read_index(path, record, library, &reason);
    if (result != kReadOk) {
      if (what) *what = read_failure(path, result, reason);
      return result;
    }
  }
  return kReadOk;
}

}  // namespace norvia
