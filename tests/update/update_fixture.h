// The update check's test bench: a loopback server, a key pair made for the
// test, and a temporary folder inside a folder of its own, so that a file
// written beside it (a name that escaped) is seen.
#pragma once

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "loopback_server.h"
#include "shell/update_check.h"

namespace norvia::test {

inline const std::string kFolder = kUpdateFolder;

struct key_pair {
  unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
  unsigned char secret_key[crypto_sign_SECRETKEYBYTES];
  key_pair() { crypto_sign_keypair(public_key, secret_key); }
  std::string public_hex() const;
  // The prehashed Ed25519 signature of `message`, 64 raw bytes.
  std::string sign(const std::string& message) const;
};

std::string to_hex(const std::string& bytes);

// A new empty folder of the test's own in the system's temporary folder.
std::filesystem::path make_test_folder(const char* prefix);

// A desktop of the test's own below `folder`: the default application for
// plain text records the argument it was started with. GIO reads the
// desktop once per process, so a test that uses it runs in a fresh process
// (as ctest runs every test) and sets it up before anything asks GIO.
class fake_desktop {
 public:
  explicit fake_desktop(const std::filesystem::path& folder);
  // What the application was started with, once it has run (empty if never).
  std::string started_with() const;

 private:
  std::filesystem::path marker_;
};

// An offer as a publisher writes it.
std::string upgrade_txt(const std::string& revision, const std::string& file_name, std::uint64_t size);

// Puts a complete signed release on `server`: the offer and its signature,
// the file and its signature.
void publish(loopback_server& server, const key_pair& keys, const std::string& revision,
             const std::string& file_name, const std::string& content);
// Only the offer text `offer`, with its signature.
void publish_offer(loopback_server& server, const key_pair& keys, const std::string& offer);

// Every file below `folder`, as paths relative to it, sorted.
std::vector<std::string> files_below(const std::filesystem::path& folder);

class UpdateBench : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Offers `content` as revision `revision` under `file_name`, signed with
  // the bench's key.
  void offer(const std::string& revision, const std::string& file_name, const std::string& content);
  update_outcome check();
  // Every file below the bench's own folder (the temporary folder and what
  // lies beside it), as paths relative to that folder.
  std::vector<std::string> files() const;

  loopback_server server;
  key_pair keys;
  update_settings settings;
  update_cancel cancel;
  std::filesystem::path root;  // the bench's own folder
  std::filesystem::path temp;  // root/temp, the temporary folder
  std::vector<update_progress> progress;
};

}  // namespace norvia::test
