// The update check without its dialog: asks the update server over HTTP/1.0
// whether it offers a newer revision of the program, downloads the offered
// file into the temporary folder and verifies its detached Ed25519 signature.
// No GTK here: the check runs on a worker thread and reports through a
// callback, so the interface never waits for the network.
//
// Settings (there is no configuration file; the environment holds them):
//   NORVIA_UPDATE_SERVER      host name of the update server, optionally
//                             "host:port"; port 80 when none is given.
//                             Default "updates.norvia.invalid", which resolves
//                             nowhere, so an unconfigured program never talks
//                             to anyone's server.
//   NORVIA_UPDATE_PUBLIC_KEY  the Ed25519 public key (64 hex digits) that
//                             signs the offered files; default kDefaultPublicKey.
//   NORVIA_UPDATE_TIMEOUT_MS  time-out of every connect, write and read, in
//                             milliseconds; default 10000.
//   TEMP                      folder for the downloaded file; unset or empty:
//                             the platform's temporary folder.
// Example: NORVIA_UPDATE_SERVER=updates.example.com:8080 norvia-preset-editor
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace norvia {

// The program's own revision and version line.
inline constexpr const char* kOwnRevision = "28";
inline constexpr const char* kVersionLine = "V2.00 r28 2019-03-26 11:38:18";

// Where the server keeps the description and the offered files.
inline constexpr const char* kUpdateFolder = "/updates/PresetEditor/Vollversion-User/";
inline constexpr const char* kUpdateDescription = "upgrade.txt";
// The signature of an offered file lies beside it under this suffix: the 64
// raw bytes of the detached signature, or them as 128 hex digits.
inline constexpr const char* kSignatureSuffix = ".sig";

inline constexpr const char* kDefaultUpdateServer = "updates.norvia.invalid";
// The built-in public key. Its private half is kept by whoever publishes the
// updates and never lies in this repository; a publisher with another key
// sets NORVIA_UPDATE_PUBLIC_KEY.
inline constexpr const char* kDefaultPublicKey =
    "435e0e30506e6c8d7284d9b89e6bd26ca4168aa49b8502e3f45449bb0a3a24c4";

// Every read asks for up to this many bytes; the description and the
// download's header must arrive within the first block of this size.
inline constexpr std::size_t kBlockSize = 2000;
// The longest "Filename:" and "Revision:" value.
inline constexpr std::size_t kMaxValueLength = 39;

struct update_settings {
  std::string server = kDefaultUpdateServer;  // "host" or "host:port"
  std::string public_key_hex = kDefaultPublicKey;
  std::string temp_folder;  // empty: platform::temp_folder()
  std::string own_revision = kOwnRevision;
  // Every connect, every write and every read of one block must finish
  // within this time; a silent or slow server ends the check.
  std::chrono::milliseconds timeout{10000};
};

// The settings from the environment (names above); a malformed time-out
// keeps the default.
update_settings update_settings_from_environment();

// Why a check ended without an update to start. The dialog shows every one
// of them as "No update available"; the names make test failures readable.
enum class update_result : int {
  ok = 0,             // an update was downloaded and its signature verified
  same_revision,      // the server offers our own revision
  connect_failed,
  write_failed,
  read_failed,        // a read error, or the connection was reset
  timed_out,          // a connect, write or read did not finish in time
  no_revision,        // "Revision:" missing or its value malformed
  no_filename,        // "Filename:" missing or its value malformed
  bad_filename,       // the file name is not a plain file name
  no_status_ok,       // the download's status line is not "200 OK"
  header_incomplete,  // no complete header in the download's first block
  empty_reply,        // the server closed without sending anything
  file_failed,        // the download could not be created or written
  no_signature,       // the signature could not be fetched or is malformed
  bad_signature,      // the signature does not match the file and the key
  bad_key,            // the configured public key is malformed
  cancelled,          // the dialog was closed while the check ran
};
const char* update_result_name(update_result result);
std::ostream& operator<<(std::ostream& os, update_result result);

// What the worker reports while it runs.
struct update_progress {
  enum class stage { checking, downloading, verifying };
  stage at = stage::checking;
  std::uint64_t received = 0;          // bytes of the offered file so far
  std::optional<std::uint64_t> total;  // its size when the server names it
};
using progress_callback = std::function<void(const update_progress&)>;

// Set from another thread to stop a running check at its next wait.
class update_cancel {
 public:
  update_cancel();
  ~update_cancel();
  update_cancel(const update_cancel&) = delete;
  update_cancel& operator=(const update_cancel&) = delete;
  void cancel();
  bool cancelled() const;
  void* gio() const { return cancellable_; }  // the GCancellable

 private:
  void* cancellable_;
};

struct update_outcome {
  update_result result = update_result::connect_failed;
  std::string revision;  // the offered revision, once read
  std::string path;      // the verified download (result ok)
};

// The whole check, blocking: description, download, signature. On any
// failure after the download was created its file is removed, so nothing
// unverified is left in the temporary folder. `progress` may be empty; it is
// called on the calling thread.
update_outcome run_update_check(const update_settings& settings, const progress_callback& progress,
                                const update_cancel& cancel);

// ---- The pieces of the protocol, for the check and its tests ----------------

// The value of `key` in `data`: the text between the first pair of double
// quotes after the first occurrence of `key`. Empty when the key is missing,
// no complete quoted value follows, or the value is longer than
// kMaxValueLength characters.
std::optional<std::string> extract_from_upgrade(std::string_view data, std::string_view key);

// A plain file name: not empty, no path separator, no "..", no leading dot,
// no drive colon, no blank or control character (it also goes into a request
// line). Only such a name may become a file in the temporary folder.
bool is_plain_file_name(std::string_view name);

// "GET http://<server><path> HTTP/1.0" CR LF CR LF.
std::string http_request(std::string_view server, std::string_view path);

// Checks an Ed25519 detached signature (64 raw bytes, or 128 hex digits with
// surrounding white space) of `message` against a 64-hex-digit public key.
update_result verify_signature(std::string_view message, std::string_view signature,
                               std::string_view public_key_hex);

}  // namespace norvia
