// The desktop's list of recently used files, for presets: every preset that
// is opened or saved goes onto it, and File > "Open Recent" lists the last
// ones from it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace norvia {

// The MIME type the program installs for its preset files.
constexpr const char* kPresetMimeType = "application/x-norvia-preset";

// True when `path` ends in ".nvp" (any case), the name of a preset file.
bool is_preset_file_name(const std::string& path);

// Puts the preset file `path` (absolute, in the file-name encoding) on the
// desktop's recent-files list, or moves it to the top.
void add_recent_preset(const std::string& path);
// Takes `path` off the list again.
void remove_recent_preset(const std::string& path);
// The most recently used local ".nvp" files that the program itself put on
// the list (not what a file chooser added on its own), newest first, at
// most `max` of them, as file-system paths.
std::vector<std::string> recent_presets(std::size_t max = 10);

}  // namespace norvia
