/*
 * Fetches a small description from the server, compares its revision with the program's own and,
 * if they differ, downloads the named file and accepts it only once its signature verifies. The
 * steps run strictly in that order on the calling thread, and the first one that fails ends the
 * check with its own result. Each request gets a fresh connection, and each socket call waits on a
 * private main loop with a deadline. The one object meant to be touched from another thread is the
 * cancel handle, which interrupts whichever call is waiting. Until the signature is accepted, the
 * downloaded file is deleted on every way out.
 */
#include "shell/update_check.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <ostream>

#include "platform/platform.h"

namespace norvia {

namespace {

using clock = std::chrono::steady_clock;

constexpr std::string_view kCrLfCrLf = "\r\n\r\n";

// Lets a unique_ptr own a GObject reference: it takes over the reference it is given and drops it
// at the end, without adding one of its own.
struct object_unref {
  void operator()(gpointer object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
template <typename T>
using g_ptr = std::unique_ptr<T, object_unref>;

// Runs GIO's asynchronous socket calls on a main context of the worker's
// own, each with a deadline: GIO's own socket time-outs count in whole
// seconds, and a blocking call could not be interrupted when the dialog
// closes. A call that misses its deadline is cancelled and reported as
// timed out; a cancelled check cancels the call at once.
class timed_io {
 public:
  // The context becomes the thread's default, so asynchronous calls started on this thread deliver
  // their callbacks here. GLib keeps these defaults in a stack per thread, so the object must be
  // destroyed on the thread that built it.
  timed_io(GCancellable* check) : context_(g_main_context_new()), check_(check) {
    g_main_context_push_thread_default(context_);
  }
  ~timed_io() {
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }
  // A copy would pop and release the same context a second time.
  timed_io(const timed_io&) = delete;
  timed_io& operator=(const timed_io&) = delete;

  using starter = std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>;

  // Starts one call and waits for its result until `deadline`. The result is
  // handed to `finish`, which returns true on success and fills `failure`.
  template <typename Finish>
  update_result run(const starter& start, clock::time_point deadline, Finish&& finish) {
    // Every call gets its own cancellable, so a missed deadline stops just this call and leaves
    // the check's own cancellable untouched.
    GCancellable* call = g_cancellable_new();
    // Passes a cancelled check on to this call. If the check is already cancelled, GLib runs the
    // callback at once and returns 0, which is why the link is tested before it is disconnected
    // below.
    const gulong link = g_cancellable_connect(
        check_, G_CALLBACK(+[](GCancellable*, gpointer data) { g_cancellable_cancel(G_CANCELLABLE(data)); }),
        call, nullptr);
    GAsyncResult* result = nullptr;
    start(call, &timed_io::done, &result);

    // Remembers whether the timer caused the cancellation; the call's cancellable alone cannot
    // tell a missed deadline from a closed dialog.
    struct timer_state {
      GCancellable* call;
      bool fired;
    } timer{call, false};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
    // A deadline already past must become 0 before the cast: -5 ms as an unsigned value would be a
    // wait of about 49 days. With 0 the timer fires in the first rounds of the loop.
    GSource* source = g_timeout_source_new(static_cast<guint>(std::max<long long>(0, left.count())));
    g_source_set_callback(
        source,
        +[](gpointer data) -> gboolean {
          auto* state = static_cast<timer_state*>(data);
          state->fired = true;
          g_cancellable_cancel(state->call);
          return G_SOURCE_REMOVE;
        },
        &timer, nullptr);
    // The timer and the call's callback share this context, so both run inside the loop below and
    // need no lock. The loop goes on after a cancellation until the callback has come, because the
    // operation may still be using the caller's buffer and the local variables here.
    g_source_attach(source, context_);
    while (result == nullptr) g_main_context_iteration(context_, TRUE);
    // The timer points to a local variable, so it has to be gone before this method returns,
    // whether it has fired or not.
    g_source_destroy(source);
    g_source_unref(source);
    // Disconnecting waits for a callback that is running on another thread. It must therefore come
    // before the release of `call`, which that callback uses.
    if (link != 0) g_cancellable_disconnect(check_, link);

    GError* error = nullptr;
    // Success is judged by the finish function alone: a result that arrived just as the timer
    // fired still counts as ok.
    const bool ok = finish(result, &error);
    g_object_unref(result);
    g_object_unref(call);
    update_result outcome = update_result::ok;
    if (!ok) {
      // The check's cancellation is asked about first, so a call that was both cancelled and late
      // is reported as cancelled.
      if (g_cancellable_is_cancelled(check_))
        outcome = update_result::cancelled;
      else if (timer.fired)
        outcome = update_result::timed_out;
      else
        outcome = update_result::read_failed;  // the caller names the step
    }
    g_clear_error(&error);
    return outcome;
  }

 private:
  // GIO drops its reference to the result after this callback, so one is taken here; `run`
  // releases it after `finish`. Setting the pointer is also what ends the waiting loop.
  static void done(GObject*, GAsyncResult* result, gpointer data) {
    *static_cast<GAsyncResult**>(data) = G_ASYNC_RESULT(g_object_ref(result));
  }

  GMainContext* context_;
  // Borrowed from the caller's cancel object, which must outlive this one.
  GCancellable* check_;
};

// A failed step's own name, unless the step timed out or was cancelled.
update_result step_failure(update_result io, update_result step) {
  // read_failed is what `timed_io::run` returns for any plain error. A refused connection thus
  // becomes connect_failed, while timed_out, cancelled and ok pass through unchanged.
  return io == update_result::read_failed ? step : io;
}

// One HTTP exchange: a connection, the request written, blocks read.
class exchange {
 public:
  exchange(timed_io& io, GSocketClient* client, std::chrono::milliseconds timeout)
      : io_(io), client_(client), timeout_(timeout) {}

  // Connecting and writing each get the full timeout, so this can take up to twice `timeout_`.
  // Port 80 is the default; a port given within `server` takes precedence. The request may be a
  // temporary of the caller, since the method returns only after the write has ended.
  update_result open(const std::string& server, const std::string& request) {
    GSocketConnection* connection = nullptr;
    update_result r = io_.run(
        [&](GCancellable* call, GAsyncReadyCallback done, gpointer data) {
          g_socket_client_connect_to_host_async(client_, server.c_str(), 80, call, done, data);
        },
        clock::now() + timeout_,
        [&](GAsyncResult* result, GError** error) {
          connection = g_socket_client_connect_to_host_finish(client_, result, error);
          return connection != nullptr;
        });
    if (r != update_result::ok) return step_failure(r, update_result::connect_failed);
    connection_.reset(connection);
    GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
    r = io_.run(
        [&](GCancellable* call, GAsyncReadyCallback done, gpointer data) {
          g_output_stream_write_all_async(out, request.data(), request.size(), G_PRIORITY_DEFAULT,
                                          call, done, data);
        },
        clock::now() + timeout_,
        [&](GAsyncResult* result, GError** error) {
          return g_output_stream_write_all_finish(out, result, nullptr, error) != FALSE;
        });
    return step_failure(r, update_result::write_failed);
  }

  // Appends what one read returns (up to `max` bytes) to `data`; `closed` is
  // set when the server has closed the connection.
  update_result read_some(std::string& data, std::size_t max, clock::time_point deadline, bool& closed) {
    GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection_.get()));
    const std::size_t before = data.size();
    // Makes room for the read, then cuts the string to what came. With 100 bytes present, a
    // maximum of 50 and 20 received, the size goes from 100 to 150 and back to 120; after a
    // failure it is 100 again. Nothing may resize the string in between, as GIO writes straight
    // into it.
    data.resize(before + max);
    gssize got = -1;
    const update_result r = io_.run(
        [&](GCancellable* call, GAsyncReadyCallback done, gpointer user) {
          g_input_stream_read_async(in, data.data() + before, max, G_PRIORITY_DEFAULT, call, done, user);
        },
        deadline,
        [&](GAsyncResult* result, GError** error) {
          got = g_input_stream_read_finish(in, result, error);
          return got >= 0;
        });
    data.resize(before + static_cast<std::size_t>(std::max<gssize>(0, got)));
    // A successful read of 0 bytes means the end of the stream. This holds only for `max` above 0,
    // which both callers ensure.
    closed = r == update_result::ok && got == 0;
    return r;
  }

  // The first block: up to kBlockSize bytes, as many as arrive before the
  // server closes the connection. TCP may hand a reply over in any number of
  // pieces; what the server sent within the first block counts, not what
  // the first read happened to return.
  update_result read_block(std::string& block, bool& closed) {
    // One deadline covers all the reads of the block, so a server that sends a few bytes at a time
    // cannot stretch the wait.
    const clock::time_point deadline = clock::now() + timeout_;
    closed = false;
    // A block that fills up leaves `closed` false even if the server has nothing more to send;
    // only a further read would show that.
    while (block.size() < kBlockSize && !closed) {
      const update_result r = read_some(block, kBlockSize - block.size(), deadline, closed);
      if (r != update_result::ok) return r;
    }
    return update_result::ok;
  }

  // Replaces the content of `data`, so views into the old content become invalid. Each call has a
  // deadline of its own: a long download may go on as long as data keeps arriving within the
  // timeout.
  update_result read_next(std::string& data, bool& closed) {
    data.clear();
    return read_some(data, kBlockSize, clock::now() + timeout_, closed);
  }

 private:
  timed_io& io_;
  GSocketClient* client_;
  std::chrono::milliseconds timeout_;
  g_ptr<GSocketConnection> connection_;
};

// The body of a reply whose first block is `block`, after checking that its
// status line says "200 OK" and that its header ends within the block.
update_result reply_body(std::string_view block, std::string_view& body) {
  // On success `body` is a view into `block` and lives only as long as that stays unchanged. It
  // may be empty, and holds just the part of the body that came with the first block.
  if (block.empty()) return update_result::empty_reply;
  const std::size_t line_end = block.find("\r\n");
  const std::string_view status = block.substr(0, line_end);
  if (status.find("200 OK") == std::string_view::npos) return update_result::no_status_ok;
  const std::size_t header_end = block.find(kCrLfCrLf);
  if (header_end == std::string_view::npos) return update_result::header_incomplete;
  // Skips the four bytes of the blank line: a header end found at 120 puts the body at 124.
  body = block.substr(header_end + kCrLfCrLf.size());
  return update_result::ok;
}

// The Content-Length of a reply's header, for the progress display only.
std::optional<std::uint64_t> content_length(std::string_view block) {
  // Header names may come in any case, so a lower-case copy is searched. It stops before the blank
  // line, so text in the body cannot match.
  std::string header(block.substr(0, block.find(kCrLfCrLf)));
  std::transform(header.begin(), header.end(), header.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The leading line break ties the name to the start of a line, so a longer name that merely ends
  // in it does not match.
  const std::string key = "\r\ncontent-length:";
  const std::size_t at = header.find(key);
  if (at == std::string::npos) return std::nullopt;
  const char* text = header.c_str() + at + key.size();
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  // No digits after the name means no length, rather than a length of 0.
  if (end == text) return std::nullopt;
  return value;
}

// Accepts exactly two digits per byte, such as 64 digits for a 32-byte key. With no ignore list,
// separators or blanks inside the text make it fail; callers trim the ends first.
bool hex_to_bytes(std::string_view hex, unsigned char* out, std::size_t size) {
  if (hex.size() != 2 * size) return false;
  std::size_t written = 0;
  const int r = sodium_hex2bin(out, size, hex.data(), hex.size(), nullptr, &written, nullptr);
  return r == 0 && written == size;
}

std::string_view trim(std::string_view text) {
  const char* blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  // The second search always succeeds, since a non-blank character has been found. For two spaces,
  // "ab" and a line break, the first is at 2 and the last at 3, which gives a length of 2.
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The file the download goes into. It never follows a link planted under
// the same name in a shared temporary folder.
int create_download(const std::string& path) {
  // A file left from an earlier download is emptied and reused.
  int flags = O_WRONLY | O_CREAT | O_TRUNC;
#ifdef O_NOFOLLOW
  flags |= O_NOFOLLOW;
#endif
#ifdef O_CLOEXEC
  // Keeps the descriptor from being inherited by programs started while the download is open.
  flags |= O_CLOEXEC;
#endif
  return g_open(path.c_str(), flags, 0666);
}

// `write` may take only part of the data: if 6 of 10 bytes are written, the next round offers the
// other 4. Empty data succeeds without a system call.
bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The download in the temporary folder; removed again unless kept.
class download_file {
 public:
  explicit download_file(std::string path) : path_(std::move(path)) {}
  ~download_file() {
    close();
    // Only a file this object managed to open is removed; one that could not be opened is left
    // alone.
    if (created_ && !keep_) g_unlink(path_.c_str());
  }
  download_file(const download_file&) = delete;
  download_file& operator=(const download_file&) = delete;

  bool create() {
    fd_ = create_download(path_);
    created_ = fd_ >= 0;
    return created_;
  }
  bool write(std::string_view data) { return fd_ >= 0 && write_all(fd_, data); }
  // Can be called repeatedly: after the first call the descriptor is -1 and the answer is true.
  // The first result matters, as some file systems report a failed write only on closing.
  bool close() {
    if (fd_ < 0) return true;
    const bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }
  void keep() { keep_ = true; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
  bool created_ = false;
  bool keep_ = false;
};

// Runs one check from start to end. It keeps references to the settings and the callback, so both
// must outlive it, as must the cancel object.
class checker {
 public:
  checker(const update_settings& settings, const progress_callback& progress, const update_cancel& cancel)
      : settings_(settings),
        progress_(progress),
        io_(static_cast<GCancellable*>(cancel.gio())),
        client_(g_socket_client_new()) {
    // Our own deadlines cover every call (see timed_io).
    g_socket_client_set_timeout(client_.get(), 0);
  }

  update_outcome run() {
    update_outcome outcome;
    outcome.result = check(outcome);
    return outcome;
  }

 private:
  // Runs the callback on the checking thread. The state is kept between reports, so the verifying
  // stage still carries the byte counts of the download.
  void report(update_progress::stage at) {
    progress_state_.at = at;
    if (progress_) progress_(progress_state_);
  }

  update_result check(update_outcome& outcome) {
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    // Decoded here only to stop before any network traffic if the key is unusable;
    // `verify_signature` decodes it again for the real test.
    if (!hex_to_bytes(trim(settings_.public_key_hex), key, sizeof key)) return update_result::bad_key;
    report(update_progress::stage::checking);

    // The description of what the server offers.
    std::string description;
    {
      // The inner scope closes this connection before the next one is opened.
      exchange ask(io_, client_.get(), settings_.timeout);
      update_result r = ask.open(settings_.server, http_request(settings_.server, std::string(kUpdateFolder) +
                                                                                  kUpdateDescription));
      if (r != update_result::ok) return r;
      bool closed = false;
      r = ask.read_block(description, closed);
      if (r != update_result::ok) return step_failure(r, update_result::read_failed);
    }
    const std::optional<std::string> revision = extract_from_upgrade(description, "Revision:");
    if (!revision) return update_result::no_revision;
    outcome.revision = *revision;
    // Revisions are compared as text, for equality only.
    if (*revision == settings_.own_revision) return update_result::same_revision;
    const std::optional<std::string> name = extract_from_upgrade(description, "Filename:");
    if (!name) return update_result::no_filename;
    // The name comes from the server and becomes part of both a local path and a request, so it is
    // tested before either is built.
    if (!is_plain_file_name(*name)) return update_result::bad_filename;

    report(update_progress::stage::downloading);
    const std::string folder = settings_.temp_folder.empty() ? temp_folder() : settings_.temp_folder;
    gchar* target_path = g_build_filename(folder.c_str(), name->c_str(), nullptr);
    // From here on every early return deletes the file through this object's destructor, until
    // `keep` is called.
    download_file target(target_path);
    g_free(target_path);
    update_result r = download(*name, target);
    if (r != update_result::ok) return r;

    std::string signature;
    r = fetch_signature(*name, signature);
    if (r != update_result::ok) return r;

    report(update_progress::stage::verifying);
    gchar* contents = nullptr;
    gsize length = 0;
    // The signature is checked against the bytes read back from disk rather than those received,
    // so a file stored wrongly fails too. The whole file is held in memory for this.
    if (!g_file_get_contents(target.path().c_str(), &contents, &length, nullptr)) return update_result::file_failed;
    r = verify_signature(std::string_view(contents, length), signature, settings_.public_key_hex);
    g_free(contents);
    if (r != update_result::ok) return r;
    // Reached only with a valid signature; the path is handed out only together with a file that
    // stays.
    target.keep();
    outcome.path = target.path();
    return update_result::ok;
  }

  update_result download(const std::string& name, download_file& target) {
    exchange get(io_, client_.get(), settings_.timeout);
    update_result r = get.open(settings_.server, http_request(settings_.server, kUpdateFolder + name));
    if (r != update_result::ok) return r;
    std::string block;
    bool closed = false;
    r = get.read_block(block, closed);
    if (r != update_result::ok) return step_failure(r, update_result::read_failed);
    std::string_view body;
    r = reply_body(block, body);
    if (r != update_result::ok) return r;
    // The file is created only after the status and header have passed, so an error reply does not
    // touch an existing file.
    if (!target.create()) return update_result::file_failed;
    progress_state_.total = content_length(block);
    // The rest of the first block is written before anything more is read. A first block of 1000
    // bytes with a 200-byte header counts 800; further reads of 1000 and 300 make it 2100, and the
    // read of 0 bytes ends the loop after an empty write.
    while (true) {
      if (!target.write(body)) return update_result::file_failed;
      progress_state_.received += body.size();
      report(update_progress::stage::downloading);
      if (closed) break;
      r = get.read_next(block, closed);
      if (r != update_result::ok) return step_failure(r, update_result::read_failed);
      // The old view pointed into the content that `read_next` has just replaced, so it has to be
      // set anew.
      body = block;
    }
    // Closed before the caller reads the file back, so that an error on closing is noticed first.
    return target.close() ? update_result::ok : update_result::file_failed;
  }

  update_result fetch_signature(const std::string& name, std::string& signature) {
    exchange get(io_, client_.get(), settings_.timeout);
    update_result r =
        get.open(settings_.server, http_request(settings_.server, kUpdateFolder + name + kSignatureSuffix));
    // Time-outs and cancellations keep their own names; any other failure to get the signature, a
    // missing file included, is reported as no_signature.
    if (r == update_result::timed_out || r == update_result::cancelled) return r;
    if (r != update_result::ok) return update_result::no_signature;
    std::string block;
    bool closed = false;
    r = get.read_block(block, closed);
    if (r == update_result::timed_out || r == update_result::cancelled) return r;
    std::string_view body;
    // A signature larger than one block is no signature of ours.
    if (r != update_result::ok || !closed || reply_body(block, body) != update_result::ok)
      return update_result::no_signature;
    // Copied, because `body` points into the local block.
    signature.assign(body);
    return update_result::ok;
  }

  const update_settings& settings_;
  const progress_callback& progress_;
  timed_io io_;
  g_ptr<GSocketClient> client_;
  update_progress progress_state_;
};

}  // namespace

// Starts from the defaults of the settings type; an unset or empty variable leaves its default in
// place.
update_settings update_settings_from_environment() {
  update_settings settings;
  if (const char* server = std::getenv("NORVIA_UPDATE_SERVER"); server != nullptr && *server != '\0')
    settings.server = server;
  if (const char* key = std::getenv("NORVIA_UPDATE_PUBLIC_KEY"); key != nullptr && *key != '\0')
    settings.public_key_hex = key;
  if (const char* timeout = std::getenv("NORVIA_UPDATE_TIMEOUT_MS"); timeout != nullptr) {
    char* end = nullptr;
    const long value = std::strtol(timeout, &end, 10);
    // The whole text must be a number above 0: "500" is taken, while "500ms", "0", "-5" and an
    // empty text are ignored.
    if (end != timeout && *end == '\0' && value > 0) settings.timeout = std::chrono::milliseconds(value);
  }
  return settings;
}

const char* update_result_name(update_result result) {
  switch (result) {
    case update_result::ok: return "ok";
    case update_result::same_revision: return "same revision";
    case update_result::connect_failed: return "connect failed";
    case update_result::write_failed: return "write failed";
    case update_result::read_failed: return "read failed";
    case update_result::timed_out: return "timed out";
    case update_result::no_revision: return "no revision";
    case update_result::no_filename: return "no file name";
    case update_result::bad_filename: return "file name not plain";
    case update_result::no_status_ok: return "no 200 OK";
    case update_result::header_incomplete: return "header incomplete";
    case update_result::empty_reply: return "empty reply";
    case update_result::file_failed: return "file not written";
    case update_result::no_signature: return "no signature";
    case update_result::bad_signature: return "bad signature";
    case update_result::bad_key: return "bad public key";
    case update_result::cancelled: return "cancelled";
  }
  // Reached only for a number that is none of the enumerators, such as one made by a cast.
  return "unknown";
}

std::ostream& operator<<(std::ostream& os, update_result result) {
  return os << "update_result " << static_cast<int>(result) << " (" << update_result_name(result) << ")";
}

// Holds the one reference to the cancellable that this object owns. GLib allows cancelling from
// any thread, so the dialog's thread can stop a check running on the worker. Nothing here resets
// it, so each check needs a new object.
update_cancel::update_cancel() : cancellable_(g_cancellable_new()) {}
update_cancel::~update_cancel() { g_object_unref(cancellable_); }
void update_cancel::cancel() { g_cancellable_cancel(static_cast<GCancellable*>(cancellable_)); }
bool update_cancel::cancelled() const {
  return g_cancellable_is_cancelled(static_cast<GCancellable*>(cancellable_));
}

update_outcome run_update_check(const update_settings& settings, const progress_callback& progress,
                                const update_cancel& cancel) {
  // Must come before any other libsodium call. Only a negative value is a failure; 1 means the
  // library was already initialised.
  if (sodium_init() < 0) return {update_result::bad_key, {}, {}};
  checker check(settings, progress, cancel);
  return check.run();
}

// Takes the text between the next two quotation marks after the first occurrence of the key:
// Revision: "42" gives 42. An empty pair of quotes gives an empty string, which differs from
// nullopt for a missing key, a missing quote or a value that is too long.
std::optional<std::string> extract_from_upgrade(std::string_view data, std::string_view key) {
  const std::size_t at = data.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t open = data.find('"', at + key.size());
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t close = data.find('"', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  const std::size_t length = close - open - 1;
  if (length > kMaxValueLength) return std::nullopt;
  return std::string(data.substr(open + 1, length));
}

bool is_plain_file_name(std::string_view name) {
  // The leading dot rules out hidden files as well as the folder names "." and "..".
  if (name.empty() || name.front() == '.') return false;
  if (name.find("..") != std::string_view::npos) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Without the cast, bytes of UTF-8 letters would be negative where char is signed and would
    // count as control characters: 0xc3 would be -61. As it is, such letters are allowed.
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f || c == '/' || c == '\\' || c == ':';
  });
}

std::string http_request(std::string_view server, std::string_view path) {
  std::string request = "GET http://";
  // HTTP/1.0 is asked for because the readers take the closing of the connection as the end of the
  // body and do not decode chunks. The server's name travels in the full address, so no Host line
  // is added.
  request.append(server).append(path).append(" HTTP/1.0\r\n\r\n");
  return request;
}

update_result verify_signature(std::string_view message, std::string_view signature,
                               std::string_view public_key_hex) {
  if (sodium_init() < 0) return update_result::bad_key;
  unsigned char key[crypto_sign_PUBLICKEYBYTES];
  if (!hex_to_bytes(trim(public_key_hex), key, sizeof key)) return update_result::bad_key;
  unsigned char sig[crypto_sign_BYTES];
  // A signature is either 64 raw bytes or 128 hex digits, told apart by length. Raw bytes are
  // tested before trimming, since a genuine signature may begin or end with a byte that looks like
  // a blank.
  if (signature.size() == sizeof sig) {
    std::copy(signature.begin(), signature.end(), sig);
  } else if (!hex_to_bytes(trim(signature), sig, sizeof sig)) {
    // Text in neither form counts as no signature at all; bad_signature is kept for a well-formed
    // one that does not match the message and key.
    return update_result::no_signature;
  }
  const int r = crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(message.data()),
                                            message.size(), key);
  return r == 0 ? update_result::ok : update_result::bad_signature;
}

}  // namespace norvia
