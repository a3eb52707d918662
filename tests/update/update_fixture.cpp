#include "update_fixture.h"

#include <glib.h>

namespace norvia::test {

std::string to_hex(const std::string& bytes) {
  std::string hex(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  hex.pop_back();
  return hex;
}

std::string key_pair::public_hex() const {
  return to_hex(std::string(reinterpret_cast<const char*>(public_key), sizeof public_key));
}

std::string key_pair::sign(const std::string& message) const {
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size(), secret_key);
  return std::string(reinterpret_cast<const char*>(signature), sizeof signature);
}

std::string upgrade_txt(const std::string& revision, const std::string& file_name) {
  return "[Preset Editor]\r\nRevision: \"" + revision + "\"\r\nDate: \"2026-12-01\"\r\nFilename: \"" +
         file_name + "\"\r\n";
}

void UpdateBench::SetUp() {
  ASSERT_GE(sodium_init(), 0);
  gchar* made = g_dir_make_tmp("norvia-update-XXXXXX", nullptr);
  ASSERT_NE(made, nullptr);
  root = made;
  g_free(made);
  temp = root / "temp";
  std::filesystem::create_directory(temp);
  settings.server = server.server();
  settings.public_key_hex = keys.public_hex();
  settings.temp_folder = temp.string();
  // Generous for a loaded machine; the time-out tests set their own.
  settings.timeout = std::chrono::milliseconds(5000);
}

void UpdateBench::TearDown() { std::filesystem::remove_all(root); }

void UpdateBench::offer(const std::string& revision, const std::string& file_name, const std::string& content) {
  server.route(kFolder + "upgrade.txt", reply::ok(upgrade_txt(revision, file_name)));
  server.route(kFolder + file_name, reply::ok(content));
  server.route(kFolder + file_name + ".sig", reply::ok(keys.sign(content)));
}

update_outcome UpdateBench::check() {
  return run_update_check(
      settings, [this](const update_progress& p) { progress.push_back(p); }, cancel);
}

std::vector<std::string> UpdateBench::files() const {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (!entry.is_directory()) found.push_back(std::filesystem::relative(entry.path(), root).string());
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace norvia::test
