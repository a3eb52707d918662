/*
 * Signs releases with a key pair made for the test, serves them from the loopback server and runs
 * the update check on them below one temporary folder. SetUp ties the parts together by putting
 * the server's address, the public key and root/temp into `settings`, so a test changes settings
 * only after it. offer() then registers the replies, check() runs the update check and collects
 * its progress, and files() shows what was left on disk. fake_desktop stands apart from the bench:
 * it registers a script as the opener for plain text and reads back the argument the script
 * recorded.
 */
#include "update_fixture.h"

#include <glib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace norvia::test {

// sodium_bin2hex also writes a terminating zero and needs room for it, hence the extra byte that
// is dropped again: two bytes use a buffer of five and return four digits.
std::string to_hex(const std::string& bytes) {
  std::string hex(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  hex.pop_back();
  return hex;
}

std::string key_pair::public_hex() const {
  return to_hex(std::string(reinterpret_cast<const char*>(public_key), sizeof public_key));
}

// The message is hashed first and the hash is signed, so a plain Ed25519 signature of the same
// message would not verify in its place. The null pointer declines the length, which is always 64.
std::string key_pair::sign(const std::string& message) const {
  crypto_sign_ed25519ph_state state;
  crypto_sign_ed25519ph_init(&state);
  crypto_sign_ed25519ph_update(&state, reinterpret_cast<const unsigned char*>(message.data()), message.size());
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_ed25519ph_final_create(&state, signature, nullptr, secret_key);
  return std::string(reinterpret_cast<const char*>(signature), sizeof signature);
}

// Nothing is escaped: a quote inside `revision` or `file_name` ends that value early for a reader
// that stops at the next quote.
std::string upgrade_txt(const std::string& revision, const std::string& file_name, std::uint64_t size) {
  return "[Preset Editor]\r\nRevision: \"" + revision + "\"\r\nDate: \"2026-12-01\"\r\nFilename: \"" +
         file_name + "\"\r\nSize: \"" + std::to_string(size) + "\"\r\n";
}

void publish_offer(loopback_server& server, const key_pair& keys, const std::string& offer) {
  server.route(kFolder + "upgrade.txt", reply::ok(offer));
  server.route(kFolder + "upgrade.txt.sig", reply::ok(keys.sign(offer)));
}

// The size in the offer is taken from `content`, so it always agrees with the file served. For an
// offer that disagrees, pass a text of your own to publish_offer.
void publish(loopback_server& server, const key_pair& keys, const std::string& revision,
             const std::string& file_name, const std::string& content) {
  publish_offer(server, keys, upgrade_txt(revision, file_name, content.size()));
  server.route(kFolder + file_name, reply::ok(content));
  server.route(kFolder + file_name + ".sig", reply::ok(keys.sign(content)));
}

fake_desktop::fake_desktop(const std::filesystem::path& folder) : marker_(folder / "started-with.txt") {
  namespace fs = std::filesystem;
  const fs::path apps = folder / "share" / "applications";
  fs::create_directories(apps);
  fs::create_directories(folder / "config");
  const fs::path opener = folder / "opener.sh";
  // The temporary stream closes at the end of the statement, so the script is complete before it
  // is made executable. printf adds no newline, which leaves exactly the argument in the marker.
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << marker_.string() << "'\n";
  fs::permissions(opener, fs::perms::owner_all);
  std::ofstream(apps / "norvia-test-opener.desktop")
      << "[Desktop Entry]\nType=Application\nName=Test opener\nMimeType=text/plain;\nExec=" << opener.string()
      << " %f\n";
  std::ofstream(folder / "config" / "mimeapps.list") << "[Default Applications]\ntext/plain=norvia-test-opener.desktop\n";
  // GIO looks for desktop entries in "applications" below the data folder and for mimeapps.list in
  // the configuration folder. Both variables stay set after the object is gone.
  setenv("XDG_DATA_HOME", (folder / "share").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
}

std::string fake_desktop::started_with() const {
  // The application runs as a process of its own, so wait for its marker, at most 1000 times 10
  // ms. A test that expects no start therefore takes the full ten seconds.
  for (int i = 0; i < 1000 && !std::filesystem::exists(marker_); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(marker_);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::filesystem::path make_test_folder(const char* prefix) {
  const std::string pattern = std::string(prefix) + "-XXXXXX";
  // GLib replaces the six X's with a unique ending and allocates the returned path, which has to
  // go back through g_free once it is copied.
  gchar* made = g_dir_make_tmp(pattern.c_str(), nullptr);
  if (made == nullptr) throw std::runtime_error("no temporary folder for the test");
  std::filesystem::path folder(made);
  g_free(made);
  return folder;
}

std::vector<std::string> files_below(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (!entry.is_directory()) found.push_back(std::filesystem::relative(entry.path(), folder).string());
  // Directory iteration has no fixed order; sorting lets tests compare whole lists. Folders are
  // left out, so an empty one goes unnoticed.
  std::sort(found.begin(), found.end());
  return found;
}

void UpdateBench::SetUp() {
  ASSERT_GE(sodium_init(), 0);
  root = make_test_folder("norvia-update");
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
  publish(server, keys, revision, file_name, content);
}

// `progress` is not cleared here, so a second check in the same test appends to the reports of the
// first.
update_outcome UpdateBench::check() {
  return run_update_check(
      settings, [this](const update_progress& p) { progress.push_back(p); }, cancel);
}

std::vector<std::string> UpdateBench::files() const { return files_below(root); }

}  // namespace norvia::test
