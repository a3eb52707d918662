// The publisher's side: tools/publish-update.sh and its signer make a
// release folder that the update check takes, and refuse what it would not.
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "update_fixture.h"

#if defined(NORVIA_SIGN_UPDATE) && defined(NORVIA_PUBLISH_SCRIPT)

namespace norvia {
namespace {

namespace fs = std::filesystem;

// Runs the publish script and the signer as child processes and gives the folder they produce to
// the update check over a loopback server. The fixture makes a fresh key pair for each test, run()
// starts a command under a time limit and collects what it printed, and serve() routes the
// published files under the folder the check asks for. One test takes a release all the way to a
// verified download; the others expect failure and no signature or offer text in the output
// folder. The code is compiled only where both tool paths are defined.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ran {
  bool ok = false;
  std::string out;
  std::string err;
};

// Runs a command with a time limit, the signer named for the script.
ran run(std::vector<std::string> command) {
  // timeout ends a command that hangs and then exits with a non-zero status, so a stuck tool gives
  // ok == false instead of blocking the test run.
  command.insert(command.begin(), {"timeout", "60"});
  std::vector<gchar*> argv;
  // argv borrows the buffers of the words, so command must not change between here and the spawn.
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  // g_environ_setenv takes over the copied list and may move it, so only the returned pointer is
  // freed. The test's own environment stays as it is.
  gchar** env = g_environ_setenv(g_get_environ(), "NORVIA_SIGN_UPDATE", NORVIA_SIGN_UPDATE, TRUE);
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint status = 0;
  ran result;
  // g_spawn_sync tells only that the child ran; the exit status counts separately and is read only
  // if the spawn succeeded.
  result.ok = g_spawn_sync(nullptr, argv.data(), env, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err, &status,
                           nullptr) &&
              g_spawn_check_wait_status(status, nullptr);
  result.out = out != nullptr ? out : "";
  result.err = err != nullptr ? err : "";
  g_free(out);
  g_free(err);
  g_strfreev(env);
  return result;
}

class Publish : public test::UpdateBench {
 protected:
  void SetUp() override {
    UpdateBench::SetUp();
    key_file = (root / "publisher.key").string();
    const ran made = run({NORVIA_SIGN_UPDATE, "keygen", key_file});
    ASSERT_TRUE(made.ok) << made.err;
    // keygen prints the public key on its first line; the secret goes to key_file.
    public_hex = made.out.substr(0, made.out.find('\n'));
    fs::create_directory(root / "release");
  }
  // The release folder as the update server serves it.
  void serve(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
      server.route(test::kFolder + entry.path().filename().string(), test::reply::ok(read_file(entry.path())));
  }
  std::string key_file;
  std::string public_hex;
};

TEST_F(Publish, ReleaseFolderIsTakenByTheCheck) {
  struct stat key {};
  ASSERT_EQ(::stat(key_file.c_str(), &key), 0);
  EXPECT_EQ(key.st_mode & 0777, 0600u) << "the secret key is the publisher's alone";
  const fs::path file = root / "release" / "NorviaPresetEditor-r31.deb";
  const std::string content = "release 31\n" + std::string(100000, 'r');
  std::ofstream(file, std::ios::binary) << content;
  const fs::path out = root / "out";
  const ran published = run({NORVIA_PUBLISH_SCRIPT, "--key", key_file, "--revision", "31", file.string(), out.string()});
  ASSERT_TRUE(published.ok) << published.err;
  EXPECT_EQ(test::files_below(out), (std::vector<std::string>{"NorviaPresetEditor-r31.deb",
                                                              "NorviaPresetEditor-r31.deb.sig", "upgrade.txt",
                                                              "upgrade.txt.sig"}));
  // The content is 11 + 100000 bytes, so the offer has to say Size: "100011".
  EXPECT_NE(read_file(out / "upgrade.txt").find("Size: \"" + std::to_string(content.size()) + "\""), std::string::npos);
  serve(out);
  settings.public_key_hex = public_hex;
  const update_outcome outcome = check();
  ASSERT_EQ(outcome.result, update_result::ok);
  EXPECT_EQ(outcome.revision, "31");
  EXPECT_EQ(read_file(outcome.path), content);

  // The signer's key is the one the check must be told of.
  const test::key_pair other;
  // The served files stay the same. The offer's signature is checked before the file's, hence
  // offer_bad_signature and not bad_signature.
  settings.public_key_hex = other.public_hex();
  EXPECT_EQ(check().result, update_result::offer_bad_signature);
}

TEST_F(Publish, KeyOthersMayReadIsRefused) {
  ::chmod(key_file.c_str(), 0644);
  const fs::path file = root / "release" / "a.deb";
  std::ofstream(file) << "a";
  const ran published = run({NORVIA_PUBLISH_SCRIPT, "--key", key_file, "--revision", "31", file.string(),
                             (root / "out").string()});
  EXPECT_FALSE(published.ok);
  EXPECT_NE(published.err.find("chmod 600"), std::string::npos) << published.err;
  EXPECT_FALSE(fs::exists(root / "out" / "upgrade.txt.sig"));
}

TEST_F(Publish, WhatTheCheckWouldRefuseIsNotPublished) {
  struct bad_case {
    const char* file_name;
    const char* revision;
  };
  const std::string too_long(40, 'n');
  // The last two cases keep a good file name, so the revision alone causes the refusal. The
  // 40-character name is one above the longest the check takes.
  for (const bad_case& c : {bad_case{"two words.deb", "31"}, bad_case{too_long.c_str(), "31"},
                            bad_case{"quote\"d.deb", "31"}, bad_case{"good.deb", "r31"}, bad_case{"good.deb", ""}}) {
    SCOPED_TRACE(std::string(c.file_name) + " / " + c.revision);
    const fs::path file = root / "release" / c.file_name;
    std::ofstream(file) << "content";
    const fs::path out = root / "out";
    const ran published =
        run({NORVIA_PUBLISH_SCRIPT, "--key", key_file, "--revision", c.revision, file.string(), out.string()});
    EXPECT_FALSE(published.ok);
    EXPECT_FALSE(fs::exists(out / "upgrade.txt"));
    fs::remove(file);
  }
}

}  // namespace
}  // namespace norvia

#endif
