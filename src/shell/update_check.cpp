/*
 * Carries out one update check on the thread that calls it and returns its outcome. The check
 * fetches a signed offer, compares its revision with the program's own, fetches the file's
 * signature, then streams the file to disk while hashing it, and keeps it once the hash verifies.
 * Network calls go through one helper that turns an asynchronous call into a wait with a deadline
 * and a cancel. Failures travel up as an update_result, and destructors break off open connections
 * and remove a download that was not kept. The remaining functions parse settings, offer fields
 * and signatures.
 */
#include "shell/update_check.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <libsoup/soup.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include "platform/platform.h"

namespace norvia {

namespace {

using clock = std::chrono::steady_clock;

// Deleter for g_ptr. A g_ptr takes over one reference the caller already holds and adds none, so
// it must be given a new or referenced object, never a borrowed pointer.
struct object_unref {
  void operator()(gpointer object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
template <typename T>
using g_ptr = std::unique_ptr<T, object_unref>;

// GUri is reference-counted but no GObject, so it needs a deleter of its own; g_object_unref must
// not be called on it.
struct uri_unref {
  void operator()(GUri* uri) const {
    if (uri != nullptr) g_uri_unref(uri);
  }
};
using uri_ptr = std::unique_ptr<GUri, uri_unref>;

// Copies a string allocated by GLib and frees the original, so the caller must own `text`. NULL
// becomes an empty string.
std::string take_string(gchar* text) {
  std::string result = text != nullptr ? text : "";
  g_free(text);
  return result;
}

// Runs the asynchronous calls of libsoup and GIO on a main context of the
// worker's own, each with a deadline: libsoup's own time-outs count in whole
// seconds and never cover a whole exchange, and a blocking call could not be
// interrupted when the dialog closes. A call that misses its deadline is
// cancelled and reported as timed out; a cancelled check cancels the call at
// once.
class timed_io {
 public:
  // Asynchronous calls deliver their callbacks to the context that is the thread's default when
  // they start. The push must therefore come before any call, and the object must be created and
  // destroyed on the same thread, because the pop acts on the current thread.
  explicit timed_io(GCancellable* check) : context_(g_main_context_new()), check_(check) {
    g_main_context_push_thread_default(context_);
  }
  ~timed_io() {
    // What libsoup still has to tidy up runs here, before the context goes.
    while (g_main_context_pending(context_)) g_main_context_iteration(context_, FALSE);
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }
  timed_io(const timed_io&) = delete;
  timed_io& operator=(const timed_io&) = delete;

  using starter = std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>;
  // Takes the finished call's result; returns false and fills the error on failure.
  using finisher = std::function<bool(GAsyncResult*, GError**)>;
  // Names a failure that was neither a time-out nor a cancel.
  using classifier = update_result (*)(const GError*);

  // Asks the check's cancellable, not the one of a single call, so a missed deadline does not make
  // this true.
  bool cancelled() const { return g_cancellable_is_cancelled(check_); }

  // Starts one call and waits for its result until `deadline`.
  update_result run(const starter& start, clock::time_point deadline, const finisher& finish,
                    classifier failure) {
    if (cancelled()) return update_result::cancelled;
    // Every call gets its own cancellable: a time-out then ends this call alone, while the link
    // passes a cancel of the whole check on to it.
    GCancellable* call = g_cancellable_new();
    // When the check was cancelled just before this line, the callback runs at once and 0 is
    // returned. The call then starts already cancelled and there is no link to disconnect later.
    const gulong link = g_cancellable_connect(
        check_, G_CALLBACK(+[](GCancellable*, gpointer data) { g_cancellable_cancel(G_CANCELLABLE(data)); }),
        call, nullptr);
    GAsyncResult* result = nullptr;
    start(call, &timed_io::done, &result);

    struct timer_state {
      GCancellable* call;
      bool fired;
    } timer{call, false};
    // A deadline that has already passed gives a negative rest. It is raised to 0, since the cast
    // to an unsigned type would otherwise turn it into a very long wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
    GSource* source = g_timeout_source_new(static_cast<guint>(std::max<long long>(0, left.count())));
    g_source_set_callback(
        source,
        +[](gpointer data) -> gboolean {
          // The timer only cancels the call and does not end the wait. The call still finishes
          // through its callback, with an error, and `fired` records why.
          auto* state = static_cast<timer_state*>(data);
          state->fired = true;
          g_cancellable_cancel(state->call);
          return G_SOURCE_REMOVE;
        },
        &timer, nullptr);
    // The loop below leaves only when the result is there, even after a cancel. Until then the
    // pending call may still write to `result` here and to the caller's read buffer, so returning
    // earlier would leave it with dangling pointers.
    g_source_attach(source, context_);
    while (result == nullptr) g_main_context_iteration(context_, TRUE);
    // The source points to `timer` on this stack frame, so it has to be destroyed before the
    // function returns, whether it has fired or not.
    g_source_destroy(source);
    g_source_unref(source);
    // The disconnect waits for a callback still running on the cancelling thread. Only after it
    // may `call` be released below, since that callback uses it.
    if (link != 0) g_cancellable_disconnect(check_, link);

    GError* error = nullptr;
    const bool ok = finish(result, &error);
    g_object_unref(result);
    g_object_unref(call);
    update_result outcome = update_result::ok;
    if (!ok) {
      // The check's cancel is tested first: both a cancel and a time-out surface as a cancelled
      // call, and when both happened the user's cancel wins. A call that succeeded in spite of
      // either still counts as ok; after a cancel the next run() returns cancelled at once.
      if (cancelled())
        outcome = update_result::cancelled;
      else if (timer.fired)
        outcome = update_result::timed_out;
      else
        outcome = failure(error);
    }
    g_clear_error(&error);
    return outcome;
  }

 private:
  // The result belongs to the caller only while this callback runs. The extra reference keeps it
  // until run() has passed it to `finish`, and storing it is what ends the wait loop.
  static void done(GObject*, GAsyncResult* result, gpointer data) {
    *static_cast<GAsyncResult**>(data) = G_ASYNC_RESULT(g_object_ref(result));
  }

  GMainContext* context_;
  GCancellable* check_;
};

// A failure of sending a request and reading the reply's header.
update_result send_failure(const GError* error) {
  // The domain has to be compared before the code, because error codes are only unique within
  // their domain. What matches none of the cases falls through to read_failed.
  if (error == nullptr) return update_result::read_failed;
  if (error->domain == G_TLS_ERROR) return update_result::tls_failed;
  if (error->domain == G_RESOLVER_ERROR) return update_result::connect_failed;
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CONNECTION_REFUSED:
      case G_IO_ERROR_HOST_UNREACHABLE:
      case G_IO_ERROR_NETWORK_UNREACHABLE:
      case G_IO_ERROR_HOST_NOT_FOUND:
      case G_IO_ERROR_PROXY_FAILED:
      case G_IO_ERROR_PROXY_NOT_ALLOWED:
        return update_result::connect_failed;
      default:
        break;
    }
  }
  return update_result::read_failed;
}

update_result read_failure(const GError*) { return update_result::read_failed; }

int effective_port(GUri* uri) {
  const int port = g_uri_get_port(uri);
  if (port > 0) return port;
  return g_ascii_strcasecmp(g_uri_get_scheme(uri), "https") == 0 ? 443 : 80;
}

// Scheme and host are compared without regard to case. A change from https to http on the same
// host is a different origin, and so is a missing host on either side.
bool same_origin(GUri* a, GUri* b) {
  const char* host_a = g_uri_get_host(a);
  const char* host_b = g_uri_get_host(b);
  return g_ascii_strcasecmp(g_uri_get_scheme(a), g_uri_get_scheme(b)) == 0 && host_a != nullptr &&
         host_b != nullptr && g_ascii_strcasecmp(host_a, host_b) == 0 && effective_port(a) == effective_port(b);
}

constexpr int kMaxRedirects = 5;

// One exchange's reply body. Leaving it before its end breaks the connection
// off: closing a body that is still arriving would otherwise read the rest.
class reply_body {
 public:
  reply_body() = default;
  reply_body(const reply_body&) = delete;
  reply_body& operator=(const reply_body&) = delete;
  ~reply_body() { release(); }

  // Takes ownership of the message and the stream, but only borrows the session, which must
  // outlive this body. An earlier exchange still held is released first, under its own `finished_`
  // state, before that flag is reset for the new one.
  void take(SoupSession* session, g_ptr<SoupMessage> message, GInputStream* stream) {
    release();
    session_ = session;
    message_ = std::move(message);
    stream_.reset(stream);
    finished_ = false;
    SoupMessageHeaders* headers = soup_message_get_response_headers(message_.get());
    // Only a Content-Length reply has a known length. For others, such as a chunked reply,
    // `length_` stays empty and the callers have to count the bytes as they arrive.
    if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH)
      length_ = static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers));
    else
      length_.reset();
  }
  // The abort must come before the stream is dropped, as dropping it closes it. soup_session_abort
  // ends whatever the session has running, which is fine here because a check has one exchange
  // open at a time. Calling this again on an empty body does nothing.
  void release() {
    if (stream_ && !finished_ && session_ != nullptr) soup_session_abort(session_);
    stream_.reset();
    message_.reset();
  }

  GInputStream* stream() const { return stream_.get(); }
  // Set by http_client::read at the end of the body. A finished body is released without an abort,
  // so its connection can serve the next request.
  void finished() { finished_ = true; }
  // The length the server announced, when it did.
  const std::optional<std::uint64_t>& length() const { return length_; }

 private:
  SoupSession* session_ = nullptr;
  g_ptr<SoupMessage> message_;
  g_ptr<GInputStream> stream_;
  std::optional<std::uint64_t> length_;
  bool finished_ = false;
};

// The HTTP side of one check: a libsoup session of the worker's own, with
// the desktop's proxy settings, the system's trust store and, when set, one
// more trusted CA.
class http_client {
 public:
  http_client(timed_io& io, const update_settings& settings, const update_origin& origin,
              clock::time_point end_of_check)
      : io_(io), settings_(settings), origin_(origin), end_(end_of_check), session_(soup_session_new()) {
    // Our own deadlines cover every call (see timed_io).
    soup_session_set_timeout(session_.get(), 0);
    // 0 switches the session's time-out off.
    soup_session_set_idle_timeout(session_.get(), 0);
    // Which release a user runs is nobody's business on the network.
    soup_session_set_user_agent(session_.get(), "NorviaPresetEditor");
    // The bytes that arrive are the file's own: what the cap counts and the
    // signature covers, never a compressed form that expands on the way.
    soup_session_remove_feature_by_type(session_.get(), SOUP_TYPE_CONTENT_DECODER);
  }
  // Runs before the timed_io is destroyed, as the client is a local of check() and the timed_io a
  // member of the checker. What the abort leaves pending is then worked off by timed_io's
  // destructor.
  ~http_client() { soup_session_abort(session_.get()); }
  http_client(const http_client&) = delete;
  http_client& operator=(const http_client&) = delete;

  // False when the file cannot be read as a certificate store.
  bool trust_also(const std::string& ca_file) {
    // No extra CA is a valid setting and leaves the decision to the system's trust store alone.
    if (ca_file.empty()) return true;
    GError* error = nullptr;
    extra_ca_.reset(g_tls_file_database_new(ca_file.c_str(), &error));
    g_clear_error(&error);
    return extra_ca_ != nullptr;
  }

  // GET of `path` on the update server; on 200 OK the body is ready to read.
  // Redirects are followed only within the server's own scheme, host and port.
  update_result get(const std::string& path, reply_body& body) {
    // base() ends with the port and no slash, so `path` has to begin with one.
    std::string url = origin_.base() + path;
    for (int redirects = 0;; ++redirects) {
      g_ptr<SoupMessage> message(soup_message_new("GET", url.c_str()));
      if (!message) return update_result::bad_server;
      // libsoup would otherwise follow redirects by itself, to any host, and the origin test below
      // would never see them.
      soup_message_set_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
      g_signal_connect(message.get(), "accept-certificate", G_CALLBACK(&http_client::accept_certificate), this);
      GInputStream* stream = nullptr;
      SoupMessage* sent = message.get();
      const update_result r = io_.run(
          [&](GCancellable* call, GAsyncReadyCallback done, gpointer data) {
            soup_session_send_async(session_.get(), sent, G_PRIORITY_DEFAULT, call, done, data);
          },
          deadline(),
          [&](GAsyncResult* result, GError** error) {
            stream = soup_session_send_finish(session_.get(), result, error);
            return stream != nullptr;
          },
          &send_failure);
      if (r != update_result::ok) return r;
      const unsigned status = soup_message_get_status(sent);
      // The body takes over message and stream before the status is looked at, so that each return
      // below leaves them to be released. `sent` stays valid because the body now holds the
      // message.
      body.take(session_.get(), std::move(message), stream);
      if (status == SOUP_STATUS_OK) return update_result::ok;
      if (!SOUP_STATUS_IS_REDIRECTION(status)) return update_result::no_status_ok;
      const char* location =
          soup_message_headers_get_one(soup_message_get_response_headers(sent), "Location");
      if (location == nullptr) return update_result::no_status_ok;
      GUri* current = soup_message_get_uri(sent);
      uri_ptr next(g_uri_parse_relative(current, location, static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr));
      // With kMaxRedirects at 5, the redirects seen at counts 0 to 3 are followed and the one at
      // count 4 is refused, since 4 + 1 >= 5. One get() thus sends at most five requests.
      // Comparing with the current address at each hop keeps the whole chain on the first origin.
      if (!next || !same_origin(current, next.get()) || redirects + 1 >= kMaxRedirects)
        return update_result::bad_redirect;
      url = take_string(g_uri_to_string(next.get()));
      // `location` and `current` belong to the message, so it may go only after the new address
      // has been copied into `url`.
      body.release();
    }
  }

  // Up to `max` bytes of the body into `buffer`; `got` 0 at its end.
  update_result read(reply_body& body, char* buffer, std::size_t max, std::size_t& got) {
    gssize n = -1;
    GInputStream* in = body.stream();
    const update_result r = io_.run(
        [&](GCancellable* call, GAsyncReadyCallback done, gpointer data) {
          g_input_stream_read_async(in, buffer, max, G_PRIORITY_DEFAULT, call, done, data);
        },
        deadline(),
        [&](GAsyncResult* result, GError** error) {
          n = g_input_stream_read_finish(in, result, error);
          return n >= 0;
        },
        &read_failure);
    // `got` is also 0 on failure, so the caller must look at the result first; 0 means the end of
    // the body only together with ok.
    got = r == update_result::ok ? static_cast<std::size_t>(n) : 0;
    if (r == update_result::ok && got == 0) body.finished();
    return r;
  }

  // A whole small reply (the offer, a signature); offer_too_large when it
  // holds more than `max` bytes.
  update_result fetch(const std::string& path, std::size_t max, std::string& out) {
    reply_body body;
    update_result r = get(path, body);
    if (r != update_result::ok) return r;
    // An announced length over the limit is refused before any of the body is read. The test in
    // the loop covers replies without one, and there `out` can exceed `max` by no more than one
    // buffer of 1024 bytes.
    if (body.length() && *body.length() > max) return update_result::offer_too_large;
    out.clear();
    char buffer[1024];
    for (;;) {
      std::size_t got = 0;
      r = read(body, buffer, sizeof buffer, got);
      if (r != update_result::ok) return r;
      if (got == 0) return update_result::ok;
      out.append(buffer, got);
      if (out.size() > max) return update_result::offer_too_large;
    }
  }

 private:
  // Each call must end within the connect and idle time-out, and the whole
  // check within its own.
  clock::time_point deadline() const { return std::min(clock::now() + settings_.timeout, end_); }

  // The system's trust store has refused the certificate: the extra CA, when
  // set, may still vouch for it, for the host the request went to.
  static gboolean accept_certificate(SoupMessage* message, GTlsCertificate* peer, GTlsCertificateFlags,
                                     gpointer data) {
    auto* self = static_cast<http_client*>(data);
    // FALSE leaves the system's refusal in force and the connection fails.
    if (!self->extra_ca_) return FALSE;
    GUri* uri = soup_message_get_uri(message);
    // The identity makes the verification compare the certificate with the host as well; without
    // it, any certificate issued by the extra CA would pass for any host.
    g_ptr<GSocketConnectable> identity(
        g_network_address_new(g_uri_get_host(uri), static_cast<guint16>(effective_port(uri))));
    GError* error = nullptr;
    const GTlsCertificateFlags flags = g_tls_database_verify_chain(
        self->extra_ca_.get(), peer, G_TLS_DATABASE_PURPOSE_AUTHENTICATE_SERVER, identity.get(), nullptr,
        G_TLS_DATABASE_VERIFY_NONE, nullptr, &error);
    // A verification that could not be carried out counts as a refusal, just like one that found a
    // flaw.
    const bool trusted = error == nullptr && flags == 0;
    g_clear_error(&error);
    return trusted ? TRUE : FALSE;
  }

  // The client keeps references to the timed_io and the settings, so both must outlive it; the
  // origin is a copy.
  timed_io& io_;
  const update_settings& settings_;
  update_origin origin_;
  // The end of the whole check. With a time-out of 10 s per call and 4 s left until this moment,
  // deadline() gives the next call 4 s.
  clock::time_point end_;
  g_ptr<SoupSession> session_;
  g_ptr<GTlsDatabase> extra_ca_;
};

// Takes exactly two digits per byte, so a 32-byte key needs 64. No separators are skipped, and
// `out` may be partly written when this returns false.
bool hex_to_bytes(std::string_view hex, unsigned char* out, std::size_t size) {
  if (hex.size() != 2 * size) return false;
  std::size_t written = 0;
  const int r = sodium_hex2bin(out, size, hex.data(), hex.size(), nullptr, &written, nullptr);
  return r == 0 && written == size;
}

// The result is a view into `text`, which must live as long as it is used. For "  ab\n" the first
// kept position is 2 and the last 3, giving a length of 3 - 2 + 1 = 2. Text of blanks alone gives
// an empty view.
std::string_view trim(std::string_view text) {
  const char* blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// write() may take fewer bytes than asked, for instance 4096 of 65536, so the loop goes on from
// where it stopped.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The private folder a download goes into, made new for it (mode 0700), and
// the download in it under a fixed name until it has verified. Unless kept,
// the folder goes again with everything this check put in it.
class download_folder {
 public:
  download_folder() = default;
  ~download_folder() {
    // `keep_` is set only by a successful name_and_keep(), so every earlier exit of the check ends
    // in the removal below. One of the two names usually does not exist, and its unlink then
    // simply fails.
    close();
    if (folder_.empty() || keep_) return;
    g_unlink(partial_path().c_str());
    if (!final_path_.empty()) g_unlink(final_path_.c_str());
    // rmdir removes only an empty folder: if something else was put there, the folder stays.
    g_rmdir(folder_.c_str());
  }
  download_folder(const download_folder&) = delete;
  download_folder& operator=(const download_folder&) = delete;

  bool create(const std::string& parent) {
    gchar* pattern = g_build_filename(parent.c_str(), "norvia-update-XXXXXX", nullptr);
    // The pattern is changed in place and returned, so `made` is the same memory as `pattern`. It
    // must be copied to `folder_` before the g_free.
    gchar* made = g_mkdtemp_full(pattern, 0700);
    if (made != nullptr) folder_ = made;
    g_free(pattern);
    if (folder_.empty()) return false;
    // A new name in a folder nobody else can write: never an existing file,
    // never through a link.
    int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
#ifdef O_CLOEXEC
    flags |= O_CLOEXEC;
#endif
    // When this open fails, `folder_` is already set, so the destructor still removes the new
    // folder.
    fd_ = g_open(partial_path().c_str(), flags, 0600);
    return fd_ >= 0;
  }
  bool write(const char* data, std::size_t size) { return fd_ >= 0 && write_all(fd_, data, size); }
  // Can be called repeatedly: once closed, it returns true. check() calls it before verifying
  // because some write errors are reported only at the close. The descriptor is forgotten even on
  // failure, so that it is never closed twice.
  bool close() {
    if (fd_ < 0) return true;
    const bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }
  // Gives the verified download its offered name and keeps it.
  bool name_and_keep(const std::string& name) {
    // `name` is joined to the folder as it is, so it must have passed is_plain_file_name; a name
    // with a separator could lead out of the folder.
    gchar* path = g_build_filename(folder_.c_str(), name.c_str(), nullptr);
    final_path_ = path;
    g_free(path);
    // `final_path_` is set before the rename, so after a failed one the destructor tries both
    // names. An offered name equal to the partial one needs no rename.
    if (final_path_ != partial_path() && g_rename(partial_path().c_str(), final_path_.c_str()) != 0) return false;
    keep_ = true;
    return true;
  }
  const std::string& path() const { return final_path_; }

 private:
  std::string partial_path() const { return folder_ + G_DIR_SEPARATOR_S + kPartialName; }

  std::string folder_;
  std::string final_path_;
  int fd_ = -1;
  bool keep_ = false;
};

// A signature fetch that did not bring a signature names what is missing.
update_result missing_signature(update_result fetched, update_result missing) {
  switch (fetched) {
    case update_result::no_status_ok:
    case update_result::offer_too_large:
      return missing;
    default:
      return fetched;
  }
}

class checker {
 public:
  // Settings and progress are kept by reference and the cancellable is borrowed, so all three must
  // outlive the checker. That holds in run_update_check, where the checker is a local.
  checker(const update_settings& settings, const progress_callback& progress, const update_cancel& cancel)
      : settings_(settings), progress_(progress), io_(static_cast<GCancellable*>(cancel.gio())) {}

  update_outcome run() {
    update_outcome outcome;
    outcome.result = check(outcome);
    return outcome;
  }

 private:
  // Stage changes are reported at once, the running download at most every
  // kProgressInterval: the dialog repaints on every report.
  void report(update_progress::stage at) {
    const clock::time_point now = clock::now();
    // Only repeated downloading reports are held back. The last blocks may therefore go
    // unreported, but the change to verifying reports the final count.
    if (at == progress_state_.at && at == update_progress::stage::downloading && now - last_report_ < kProgressInterval)
      return;
    last_report_ = now;
    progress_state_.at = at;
    if (progress_) progress_(progress_state_);
  }

  update_result check(update_outcome& outcome) {
    const std::optional<update_origin> origin = parse_server(settings_.server);
    if (!origin) return update_result::bad_server;
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    // The key is tested here, before any network traffic, so that a bad setting shows at once. The
    // decoded bytes are not used further: each verification decodes the key again.
    if (!hex_to_bytes(trim(settings_.public_key_hex), key, sizeof key)) return update_result::bad_key;
    if (io_.cancelled()) return update_result::cancelled;
    http_client http(io_, settings_, *origin, clock::now() + settings_.total_timeout);
    if (!http.trust_also(settings_.ca_file)) return update_result::bad_ca_file;
    report(update_progress::stage::checking);

    // The offer, believed only once its signature verifies.
    const std::string folder = kUpdateFolder;
    std::string offer;
    update_result r = http.fetch(folder + kUpdateDescription, kMaxOfferSize, offer);
    if (r != update_result::ok) return r;
    std::string offer_signature;
    r = http.fetch(folder + kUpdateDescription + kSignatureSuffix, kMaxSignatureSize, offer_signature);
    if (r != update_result::ok) return missing_signature(r, update_result::offer_unsigned);
    r = verify_signature(offer, offer_signature, settings_.public_key_hex);
    // verify_signature uses the same results for every signature. They are renamed here so that
    // the caller can tell the offer's signature from the file's.
    if (r == update_result::no_signature) return update_result::offer_unsigned;
    if (r == update_result::bad_signature) return update_result::offer_bad_signature;
    if (r != update_result::ok) return r;

    const std::optional<std::string> revision_text = extract_from_upgrade(offer, "Revision:");
    const std::optional<std::uint64_t> revision = revision_text ? parse_decimal(*revision_text) : std::nullopt;
    if (!revision) return update_result::no_revision;
    // Set before the comparison, so the outcome names the offered revision even when it is not
    // newer.
    outcome.revision = *revision_text;
    // An own revision that is no decimal number counts as 0, so any offer above 0 is newer. An
    // equal revision is not.
    const std::uint64_t own = parse_decimal(settings_.own_revision).value_or(0);
    if (*revision <= own) return update_result::not_newer;
    const std::optional<std::string> name = extract_from_upgrade(offer, "Filename:");
    if (!name) return update_result::no_filename;
    if (!is_plain_file_name(*name)) return update_result::bad_filename;
    const std::optional<std::string> size_text = extract_from_upgrade(offer, "Size:");
    const std::optional<std::uint64_t> size = size_text ? parse_decimal(*size_text) : std::nullopt;
    if (!size) return update_result::no_size;
    if (*size > kMaxDownloadSize) return update_result::too_large;

    // The file's signature first: a server without one gets no download.
    const std::string remote_name = take_string(g_uri_escape_string(name->c_str(), nullptr, FALSE));
    std::string file_signature;
    r = http.fetch(folder + remote_name + kSignatureSuffix, kMaxSignatureSize, file_signature);
    if (r != update_result::ok) return missing_signature(r, update_result::no_signature);

    progress_state_.total = *size;
    report(update_progress::stage::downloading);
    // Declared before the download so that each return from here on removes the folder, up to the
    // point where name_and_keep() succeeds.
    download_folder target;
    if (!target.create(settings_.temp_folder.empty() ? temp_folder() : settings_.temp_folder))
      return update_result::file_failed;
    signature_check hash;
    r = download(http, folder + remote_name, *size, target, hash);
    if (r != update_result::ok) return r;
    if (!target.close()) return update_result::file_failed;

    report(update_progress::stage::verifying);
    // Until this succeeds the file has only its partial name, and `outcome.path` stays empty.
    r = hash.verify(file_signature, settings_.public_key_hex);
    if (r != update_result::ok) return r;
    if (!target.name_and_keep(*name)) return update_result::file_failed;
    outcome.path = target.path();
    return update_result::ok;
  }

  update_result download(http_client& http, const std::string& path, std::uint64_t size, download_folder& target,
                         signature_check& hash) {
    reply_body body;
    update_result r = http.get(path, body);
    if (r != update_result::ok) return r;
    // An announced length above the offered size ends the download before a byte is written. A
    // shorter or missing one is left to the count below.
    if (body.length() && *body.length() > size) return update_result::longer_than_offered;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
      std::size_t got = 0;
      r = http.read(body, buffer.data(), buffer.size(), got);
      if (r != update_result::ok) return r;
      if (got == 0) break;
      // `received` never exceeds `size`, so the subtraction cannot wrap. With a size of 100 and 90
      // received, 10 more bytes pass and 11 are refused, before anything goes to disk: the file
      // never grows beyond the offered size.
      if (got > size - progress_state_.received) return update_result::longer_than_offered;
      if (!target.write(buffer.data(), got)) return update_result::file_failed;
      // The hash takes the same bytes in the same order as the file. Leaving out or repeating a
      // block would make the signature fail.
      hash.add(std::string_view(buffer.data(), got));
      progress_state_.received += got;
      report(update_progress::stage::downloading);
    }
    if (progress_state_.received < size) return update_result::shorter_than_offered;
    return update_result::ok;
  }

  const update_settings& settings_;
  const progress_callback& progress_;
  timed_io io_;
  update_progress progress_state_;
  clock::time_point last_report_{};
};

std::optional<std::chrono::milliseconds> milliseconds_from(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr) return std::nullopt;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  // The whole text must be a number above 0: "250" gives 250 ms, while "250ms", "0" and "" count
  // as not set, so the default stays.
  if (end == text || *end != '\0' || value <= 0) return std::nullopt;
  return std::chrono::milliseconds(value);
}

}  // namespace

update_settings update_settings_from_environment() {
  update_settings settings;
  if (const char* server = std::getenv("NORVIA_UPDATE_SERVER"); server != nullptr && *server != '\0')
    settings.server = server;
  if (const char* key = std::getenv("NORVIA_UPDATE_PUBLIC_KEY"); key != nullptr && *key != '\0')
    settings.public_key_hex = key;
  // Unlike the two settings above, an empty value is taken over here: it clears the extra CA.
  if (const char* ca = std::getenv("NORVIA_UPDATE_CA_FILE"); ca != nullptr) settings.ca_file = ca;
  if (auto timeout = milliseconds_from("NORVIA_UPDATE_TIMEOUT_MS")) settings.timeout = *timeout;
  if (auto total = milliseconds_from("NORVIA_UPDATE_TOTAL_TIMEOUT_MS")) settings.total_timeout = *total;
  return settings;
}

const char* update_result_name(update_result result) {
  // There is no default case, so compilers can warn when a new result has no name here. The return
  // at the end covers values outside the enumeration.
  switch (result) {
    case update_result::ok: return "ok";
    case update_result::not_newer: return "not newer";
    case update_result::bad_server: return "bad server setting";
    case update_result::bad_key: return "bad public key";
    case update_result::bad_ca_file: return "bad CA file";
    case update_result::connect_failed: return "connect failed";
    case update_result::tls_failed: return "certificate not trusted";
    case update_result::read_failed: return "read failed";
    case update_result::timed_out: return "timed out";
    case update_result::bad_redirect: return "redirect refused";
    case update_result::no_status_ok: return "no 200 OK";
    case update_result::offer_too_large: return "offer too large";
    case update_result::offer_unsigned: return "offer unsigned";
    case update_result::offer_bad_signature: return "offer badly signed";
    case update_result::no_revision: return "no revision";
    case update_result::no_filename: return "no file name";
    case update_result::bad_filename: return "file name not plain";
    case update_result::no_size: return "no size";
    case update_result::too_large: return "too large";
    case update_result::no_signature: return "no signature";
    case update_result::longer_than_offered: return "longer than offered";
    case update_result::shorter_than_offered: return "shorter than offered";
    case update_result::bad_signature: return "bad signature";
    case update_result::file_failed: return "file not written";
    case update_result::cancelled: return "cancelled";
  }
  return "unknown";
}

std::ostream& operator<<(std::ostream& os, update_result result) {
  return os << "update_result " << static_cast<int>(result) << " (" << update_result_name(result) << ")";
}

update_cancel::update_cancel() : cancellable_(g_cancellable_new()) {}
update_cancel::~update_cancel() { g_object_unref(cancellable_); }
// g_cancellable_cancel may be called from any thread, so the dialog's thread can end a call the
// worker is waiting for.
void update_cancel::cancel() { g_cancellable_cancel(static_cast<GCancellable*>(cancellable_)); }
bool update_cancel::cancelled() const {
  return g_cancellable_is_cancelled(static_cast<GCancellable*>(cancellable_));
}

update_outcome run_update_check(const update_settings& settings, const progress_callback& progress,
                                const update_cancel& cancel) {
  // sodium_init returns 1 when the library is already set up, so only negative values are failures
  // and repeated checks are fine.
  if (sodium_init() < 0) return {update_result::bad_key, {}, {}};
  checker check(settings, progress, cancel);
  return check.run();
}

// Returns the text between the next two quotes after the first occurrence of `key`: for the key
// "Revision:" the data `Revision: "42"` gives 42. Escapes are not interpreted, and line ends are
// not treated specially. An empty value is returned as an empty string, which the later tests of
// number and file name reject.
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
  if (name.empty() || name.front() == '.') return false;
  if (name.find("..") != std::string_view::npos) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Without the cast, bytes from 0x80 on would be negative where char is signed and would fall
    // under the 0x20 test. With it, UTF-8 names pass, while blanks, control characters, separators
    // and ':' do not.
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f || c == '/' || c == '\\' || c == ':';
  });
}

std::optional<std::uint64_t> parse_decimal(std::string_view text) {
  // Nineteen digits give at most 9999999999999999999, which is below 2^64 (about 1.8e19), so the
  // loop cannot overflow. Leading zeros count towards the limit.
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

std::string update_origin::base() const {
  const bool literal_v6 = host.find(':') != std::string::npos;
  return scheme + "://" + (literal_v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::optional<update_origin> parse_server(std::string_view server) {
  std::string text(trim(server));
  if (text.empty()) return std::nullopt;
  if (text.find("://") == std::string::npos) text = "https://" + text;
  uri_ptr uri(g_uri_parse(text.c_str(), static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr));
  if (!uri) return std::nullopt;
  update_origin origin;
  origin.scheme = take_string(g_ascii_strdown(g_uri_get_scheme(uri.get()), -1));
  if (origin.scheme != "https" && origin.scheme != "http") return std::nullopt;
  const char* host = g_uri_get_host(uri.get());
  const char* path = g_uri_get_path(uri.get());
  // The setting names an origin and nothing more. User info, a query, a fragment or a path other
  // than "/" is refused rather than silently dropped, since base() could not carry it.
  if (host == nullptr || *host == '\0' || g_uri_get_userinfo(uri.get()) != nullptr ||
      g_uri_get_query(uri.get()) != nullptr || g_uri_get_fragment(uri.get()) != nullptr ||
      (path != nullptr && *path != '\0' && std::strcmp(path, "/") != 0))
    return std::nullopt;
  origin.host = take_string(g_ascii_strdown(host, -1));
  origin.port = effective_port(uri.get());
  return origin;
}

// Ed25519ph signs a hash of the message, which lets a large download be added in blocks without
// being held in memory. A plain Ed25519 signature of the same bytes does not verify here.
signature_check::signature_check() { crypto_sign_ed25519ph_init(&state_); }

void signature_check::add(std::string_view bytes) {
  crypto_sign_ed25519ph_update(&state_, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Finishes the hash state, so an object serves for one message and one verification, after the
// last add().
update_result signature_check::verify(std::string_view signature, std::string_view public_key_hex) {
  if (sodium_init() < 0) return update_result::bad_key;
  unsigned char key[crypto_sign_PUBLICKEYBYTES];
  if (!hex_to_bytes(trim(public_key_hex), key, sizeof key)) return update_result::bad_key;
  unsigned char sig[crypto_sign_BYTES];
  // A signature of exactly 64 bytes is taken as raw binary and not trimmed, since any of its bytes
  // may happen to equal a blank. Anything else must be 128 hex digits, with blanks allowed around
  // them, such as a final line end.
  if (signature.size() == sizeof sig) {
    std::copy(signature.begin(), signature.end(), sig);
  } else if (!hex_to_bytes(trim(signature), sig, sizeof sig)) {
    return update_result::no_signature;
  }
  return crypto_sign_ed25519ph_final_verify(&state_, sig, key) == 0 ? update_result::ok
                                                                     : update_result::bad_signature;
}

// The one-step form for a message already in memory, used for the offer; the download feeds its
// own signature_check block by block.
update_result verify_signature(std::string_view message, std::string_view signature,
                               std::string_view public_key_hex) {
  signature_check check;
  check.add(message);
  return check.verify(signature, public_key_hex);
}

}  // namespace norvia
