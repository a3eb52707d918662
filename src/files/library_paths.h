// Where the library files of a model lie, relative to the working directory,
// and reading a model's index files into `library`.
//
// The folder names are upper case ("DEBUG/lib/RK856/..."); data/DEBUG is a
// link to data/Debug, so the same paths work on case-sensitive file systems.
#pragma once

#include <string>

#include "files/library.h"
#include "model/preset.h"

namespace norvia {

// "RK856" for 4, "QSB61" for 3, "RK614" for any other code.
const char* library_model_folder(int type);

// "DEBUG/lib/" + model folder + "/" + rest.
std::string library_path(int type, const std::string& rest);

// The index files.
std::string library_apps_index(int type);      // APPS/apps.xml
std::string library_apps_list(int type);       // APPS/list.xml
std::string library_speaker_groups(int type);  // SPEAKERS/apps.xml
std::string library_speaker_list(int type);    // SPEAKERS/list.xml
std::string library_basis_list(int type);      // BASIS/basis.xml

// A preset of an application: APPS/PRESET/<mode>/<file>.nvp
std::string library_app_preset(int type, const char* mode, const char* file);
// Its description picture: APPS/DESC/<mode>/<file>.svg, or <file>d.svg in German.
std::string library_app_description(int type, const char* mode, const char* file, bool german);
// A basis setup: BASIS/SETUP/<file>.nvp
std::string library_basis_setup(int type, const char* file);
// A speaker preset's channel file: SPEAKERS/CHANNEL/<group mode>/<file>.nvp
std::string library_speaker_channel(int type, const char* mode, const char* file);

// Reads APPS/apps.xml and then APPS/list.xml of the model into `library`
// (library.model set to `type` first) with xml_read_index, overlaying
// `record`. Returns the first failing read's result, or 0; on a failure
// *what (if given) says which file and why (read_failure).
int library_read_apps(int type, preset_record* record, library_record* library, std::string* what = nullptr);

}  // namespace norvia
