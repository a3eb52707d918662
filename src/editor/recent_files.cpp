#include "editor/recent_files.h"

#include <glibmm/convert.h>
#include <gtkmm/recentmanager.h>

#include <algorithm>
#include <cctype>

#include "editor/session.h"

namespace norvia {

namespace {

// GLib refuses a relative path, for example; the empty result tells the callers to skip.
std::string uri_of(const std::string& path) {
  try {
    return Glib::filename_to_uri(path);
  } catch (const Glib::Error&) {
    return {};
  }
}

// The program's own entries carry this group: a file chooser puts every file
// it hands out on the same list (the wizard's import chooser, rejected files
// among them), and those are no presets the editor opened or saved.
constexpr const char* kPresetGroup = "norvia-presets";

}  // namespace

bool is_preset_file_name(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  // tolower needs a non-negative value, hence unsigned char for bytes above 127.
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail == ".nvp";
}

void add_recent_preset(const std::string& path) {
  const std::string uri = uri_of(path);
  if (uri.empty()) return;
  session().recent_presets_this_run.insert(path);
  Gtk::RecentManager::Data data;
  data.mime_type = kPresetMimeType;
  data.app_name = "norvia-preset-editor";
  data.app_exec = "norvia-preset-editor %f";
  data.groups.push_back(kPresetGroup);
  Gtk::RecentManager::get_default()->add_item(uri, data);
}

void remove_recent_preset(const std::string& path) {
  session().recent_presets_this_run.erase(path);
  const std::string uri = uri_of(path);
  if (uri.empty()) return;
  try {
    Gtk::RecentManager::get_default()->remove_item(uri);
  } catch (const Gtk::RecentManagerError&) {
    // Not on the list (any more): nothing to take off.
  }
}

std::vector<std::string> recent_presets(std::size_t max) {
  std::vector<Glib::RefPtr<Gtk::RecentInfo>> items = Gtk::RecentManager::get_default()->get_items();
  std::vector<std::pair<std::time_t, std::string>> found;
  for (const auto& info : items) {
    if (!info || !info->is_local()) continue;
    std::string path;
    try {
      path = Glib::filename_from_uri(info->get_uri());
    } catch (const Glib::Error&) {
      continue;
    }
    if (!is_preset_file_name(path)) continue;
    if (!info->has_group(kPresetGroup) && session().recent_presets_this_run.count(path) == 0) continue;
    found.emplace_back(std::max(info->get_modified(), info->get_visited()), path);
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> paths;
  for (const auto& [when, path] : found) {
    if (paths.size() >= max) break;
    paths.push_back(path);
  }
  return paths;
}

}  // namespace norvia
