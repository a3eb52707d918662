#include "platform/platform.h"

#include <gio/gio.h>
#include <glib.h>

#include <cstdlib>

namespace norvia {

void set_error_mode(unsigned mode) {
  // Missing files and drives are reported by the calls that touch them
  // (fopen, GIO); no system dialog exists to suppress.
  static_cast<void>(mode);
}

std::string temp_folder() {
  const char* temp = std::getenv("TEMP");
  const char* folder = temp != nullptr && *temp != '\0' ? temp : g_get_tmp_dir();
  // Absolute, so that the file URI of a download in it can be built.
  gchar* absolute = g_canonicalize_filename(folder, nullptr);
  std::string result(absolute);
  g_free(absolute);
  return result;
}

namespace {

void take_error(GError* failure, std::string* error) {
  if (error != nullptr && failure != nullptr) *error = failure->message;
  g_clear_error(&failure);
}

bool launch_with_gio(const std::string& path, std::string* error) {
  GError* failure = nullptr;
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &failure);
  if (uri == nullptr) {
    take_error(failure, error);
    return false;
  }
  const bool started = g_app_info_launch_default_for_uri(uri, nullptr, &failure);
  g_free(uri);
  if (!started) take_error(failure, error);
  return started;
}

bool launch_with_xdg_open(const std::string& path, std::string* error) {
  gchar* program = g_find_program_in_path("xdg-open");
  if (program == nullptr) return false;
  gchar* argv[] = {program, const_cast<gchar*>(path.c_str()), nullptr};
  GError* failure = nullptr;
  const bool started = g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr,
                                     nullptr, &failure);
  g_free(program);
  if (!started) take_error(failure, error);
  return started;
}

}  // namespace

bool shell_execute(const std::string& path, std::string* error) {
  if (path.empty() || !g_path_is_absolute(path.c_str())) {
    if (error != nullptr) *error = "not an absolute path: " + path;
    return false;
  }
  if (launch_with_gio(path, error)) return true;
  return launch_with_xdg_open(path, error);
}

}  // namespace norvia
