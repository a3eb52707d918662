// The update check without its dialog: asks the update server over HTTPS
// (libsoup) whether it offers a newer revision of the program, checks the
// offer's signature, streams the offered file into a private folder while
// hashing it, and names the file only once its signature has verified.
// No GTK here: the check runs on a worker thread and reports through a
// callback, so the interface never waits for the network.
//
// What the server holds, below kUpdateFolder:
//   upgrade.txt      the offer: Revision: "N", Filename: "NAME", Size: "BYTES"
//   upgrade.txt.sig  the offer's signature over the exact bytes of upgrade.txt
//   NAME             the offered file, exactly BYTES long
//   NAME.sig         the file's signature over its exact bytes
// Both signatures are prehashed Ed25519 (libsodium's crypto_sign_ed25519ph)
// by the same key: 64 raw bytes, or 128 hex digits.
//
// Settings (there is no configuration file; the environment holds them):
//   NORVIA_UPDATE_SERVER      "https://host[:port]", "http://host[:port]" or a
//                             bare "host[:port]", which means HTTPS. Default
//                             "updates.norvia.invalid", which resolves nowhere,
//                             so an unconfigured program talks to no one.
//   NORVIA_UPDATE_PUBLIC_KEY  the Ed25519 public key (64 hex digits) that
//                             signs offers and files; default kDefaultPublicKey.
//   NORVIA_UPDATE_TIMEOUT_MS  the connect and idle time-out: a connection must
//                             stand and every read must bring data within it;
//                             milliseconds, default 10000.
//   NORVIA_UPDATE_TOTAL_TIMEOUT_MS
//                             the whole check, every exchange included, must
//                             end within this; default 1800000 (30 minutes).
//   NORVIA_UPDATE_CA_FILE     a PEM file of one more certificate authority to
//                             trust beside the system's trust store (a test
//                             server's own CA); unset: the system's only.
//   TEMP                      folder in which the private download folder is
//                             made; unset or empty: the platform's.
// The desktop's proxy settings apply. Redirects are followed only within the
// same scheme, host and port.
// Example: NORVIA_UPDATE_SERVER=https://updates.example.com norvia-preset-editor
#pragma once

#include <sodium.h>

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

// Where the server keeps the offer and the offered files.
inline constexpr const char* kUpdateFolder = "/updates/PresetEditor/Vollversion-User/";
inline constexpr const char* kUpdateDescription = "upgrade.txt";
// The signature of the offer and of an offered file lies beside it under
// this suffix.
inline constexpr const char* kSignatureSuffix = ".sig";

inline constexpr const char* kDefaultUpdateServer = "updates.norvia.invalid";
// The built-in public key. Its private half is kept by whoever publishes the
// updates and never lies in this repository; a publisher with another key
// sets NORVIA_UPDATE_PUBLIC_KEY.
inline constexpr const char* kDefaultPublicKey =
    "435e0e30506e6c8d7284d9b89e6bd26ca4168aa49b8502e3f45449bb0a3a24c4";

// The longest "Filename:", "Revision:" and "Size:" value.
inline constexpr std::size_t kMaxValueLength = 39;
// The largest offer text and signature read; a larger one is refused.
inline constexpr std::size_t kMaxOfferSize = 4096;
inline constexpr std::size_t kMaxSignatureSize = 256;
// The largest file an offer may name.
inline constexpr std::uint64_t kMaxDownloadSize = 256ull * 1024 * 1024;
// Progress reports of a running download come at most this often.
inline constexpr std::chrono::milliseconds kProgressInterval{100};
// The fixed name of the download in its private folder until it verifies.
inline constexpr const char* kPartialName = "download.part";

struct update_settings {
  std::string server = kDefaultUpdateServer;  // as NORVIA_UPDATE_SERVER
  std::string public_key_hex = kDefaultPublicKey;
  std::string ca_file;      // empty: the system's trust store only
  std::string temp_folder;  // empty: platform::temp_folder()
  std::string own_revision = kOwnRevision;
  std::chrono::milliseconds timeout{10000};        // connect, and idle between reads
  std::chrono::milliseconds total_timeout{1800000};  // the whole check
};

// The settings from the environment (names above); a malformed time-out
// keeps the default.
update_settings update_settings_from_environment();

// Why a check ended. The dialog names each (update.cpp); the names here make
// test failures readable.
enum class update_result : int {
  ok = 0,               // a newer revision was downloaded and verified
  not_newer,            // the signed offer names nothing newer than us
  bad_server,           // the server setting is no host, https://host or http://host
  bad_key,              // the configured public key is malformed
  bad_ca_file,          // the extra CA file cannot be read
  connect_failed,       // no connection (name unknown, refused, unreachable)
  tls_failed,           // the server's certificate is not trusted for its name
  read_failed,          // the connection broke, or the reply is no HTTP
  timed_out,            // a connect or read, or the whole check, took too long
  bad_redirect,         // a redirect to another scheme, host or port, or too many
  no_status_ok,         // the server answered, but not with 200 OK
  offer_too_large,      // upgrade.txt or a signature is larger than allowed
  offer_unsigned,       // upgrade.txt.sig is missing or malformed
  offer_bad_signature,  // upgrade.txt does not match its signature
  no_revision,          // "Revision:" missing or not a number
  no_filename,          // "Filename:" missing or too long
  bad_filename,         // the file name is not a plain file name
  no_size,              // "Size:" missing or not a number
  too_large,            // the offered size exceeds kMaxDownloadSize, or the
                        // server announces more bytes than offered
  no_signature,         // the file's signature is missing or malformed
  longer_than_offered,  // more bytes arrived than the offer states
  shorter_than_offered, // the download ended before the stated size
  bad_signature,        // the file does not match its signature
  file_failed,          // the private folder or the file could not be written
  cancelled,            // the dialog was closed while the check ran
};
const char* update_result_name(update_result result);
std::ostream& operator<<(std::ostream& os, update_result result);

// What the worker reports while it runs.
struct update_progress {
  enum class stage { checking, downloading, verifying };
  stage at = stage::checking;
  std::uint64_t received = 0;          // bytes of the offered file so far
  std::optional<std::uint64_t> total;  // the offered size, once known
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
  std::string revision;  // the offered revision, once its offer verified
  std::string path;      // the verified download (result ok)
};

// The whole check, blocking: offer, its signature, the file's signature, the
// download. The download goes into a new private folder (mode 0700) under
// the temporary folder; on any failure that folder is removed again, so
// nothing unverified is left and nothing outside it is touched. `progress`
// may be empty; it is called on the calling thread, download progress at
// most every kProgressInterval.
update_outcome run_update_check(const update_settings& settings, const progress_callback& progress,
                                const update_cancel& cancel);

// ---- The pieces of the protocol, for the check and its tests ----------------

// The value of `key` in `data`: the text between the first pair of double
// quotes after the first occurrence of `key`. Empty when the key is missing,
// no complete quoted value follows, or the value is longer than
// kMaxValueLength characters.
std::optional<std::string> extract_from_upgrade(std::string_view data, std::string_view key);

// A plain file name: not empty, no path separator, no "..", no leading dot,
// no drive colon, no blank or control character. Only such a name may
// become a file in the download folder.
bool is_plain_file_name(std::string_view name);

// A revision or size: 1 to 19 decimal digits and nothing else.
std::optional<std::uint64_t> parse_decimal(std::string_view text);

// Where the server setting points: scheme "https" or "http", host, port.
struct update_origin {
  std::string scheme;
  std::string host;
  int port = 0;
  std::string base() const;  // "scheme://host:port"
};
std::optional<update_origin> parse_server(std::string_view server);

// A prehashed Ed25519 verification over bytes given piece by piece, so that a
// large file is never held whole.
class signature_check {
 public:
  signature_check();
  void add(std::string_view bytes);
  // `signature` is 64 raw bytes or 128 hex digits with surrounding white
  // space; ok, no_signature (malformed), bad_signature or bad_key.
  update_result verify(std::string_view signature, std::string_view public_key_hex);

 private:
  crypto_sign_ed25519ph_state state_;
};

// The same check over one whole message (the offer).
update_result verify_signature(std::string_view message, std::string_view signature,
                               std::string_view public_key_hex);

}  // namespace norvia
