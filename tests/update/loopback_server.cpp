#include "loopback_server.h"

#include <arpa/inet.h>
#include <gio/gio.h>
#include <glib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace norvia::test {

namespace {

// Waits for `fd` to become readable; false when `stop` is set first.
bool wait_readable(int fd, const std::atomic<bool>& stop) {
  // Each poll lasts at most 20 ms, so a stop is noticed about that soon even when no data comes.
  while (!stop) {
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, 20);
    // A hang-up or socket error also counts as readable; the accept or receive that follows
    // reports it.
    if (r > 0) return true;
    if (r < 0) return false;
  }
  return false;
}

// Sleeps for `pause` unless the server stops first.
void pause_for(std::chrono::milliseconds pause, const std::atomic<bool>& stop) {
  const auto until = std::chrono::steady_clock::now() + pause;
  while (!stop && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// One accepted connection, plain or TLS; reads and writes block.
class peer {
 public:
  // The server holds connections as peer pointers, and destroying one is what closes its socket.
  virtual ~peer() = default;
  virtual long receive(char* buffer, std::size_t size) = 0;  // <= 0: closed or failed
  virtual bool send(const char* data, std::size_t size) = 0;
  // Breaks the connection off with a reset instead of a normal end.
  virtual void reset() = 0;
};

class plain_peer : public peer {
 public:
  explicit plain_peer(int fd) : fd_(fd) {}
  ~plain_peer() override { ::close(fd_); }
  long receive(char* buffer, std::size_t size) override { return ::recv(fd_, buffer, size, 0); }
  bool send(const char* data, std::size_t size) override {
    // The kernel may take only part of the data: if 40000 of 65536 bytes go, the next call offers
    // the remaining 25536.
    while (size > 0) {
      // Without MSG_NOSIGNAL, writing to a client that has closed would raise SIGPIPE and end the
      // test process.
      const ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
      if (n <= 0) return false;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  // This only prepares the reset; it happens when the destructor closes the descriptor.
  void reset() override {
    // A zero linger time makes close send a reset instead of a normal end.
    linger hard{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  }

 private:
  int fd_;
};

// The handshake runs in the constructor. Call ready() first: receive and send use tls_ without
// checking it.
class tls_peer : public peer {
 public:
  tls_peer(int fd, GTlsCertificate* certificate) {
    socket_ = g_socket_new_from_fd(fd, nullptr);
    // A GSocket takes over the descriptor only when it is created; on failure it is still ours to
    // close.
    if (socket_ == nullptr) {
      ::close(fd);
      return;
    }
    // No step of a test may hang on a client that went away.
    g_socket_set_timeout(socket_, 10);
    GSocketConnection* base = g_socket_connection_factory_create_connection(socket_);
    tls_ = g_tls_server_connection_new(G_IO_STREAM(base), certificate, nullptr);
    g_object_unref(base);
    // A failed handshake leaves tls_ null, but socket_ stays set so that the destructor still
    // closes the connection.
    if (tls_ != nullptr && !g_tls_connection_handshake(G_TLS_CONNECTION(tls_), nullptr, nullptr)) {
      g_object_unref(tls_);
      tls_ = nullptr;
    }
  }
  ~tls_peer() override {
    if (tls_ != nullptr) {
      // Closing the stream sends TLS's orderly goodbye, so after reset() it is skipped and closing
      // the socket below breaks the connection.
      if (!reset_) g_io_stream_close(tls_, nullptr, nullptr);
      g_object_unref(tls_);
    }
    if (socket_ != nullptr) {
      g_socket_close(socket_, nullptr);
      g_object_unref(socket_);
    }
  }
  bool ready() const { return tls_ != nullptr; }
  long receive(char* buffer, std::size_t size) override {
    return g_input_stream_read(g_io_stream_get_input_stream(tls_), buffer, size, nullptr, nullptr);
  }
  bool send(const char* data, std::size_t size) override {
    return g_output_stream_write_all(g_io_stream_get_output_stream(tls_), data, size, nullptr, nullptr, nullptr) !=
           FALSE;
  }
  void reset() override {
    reset_ = true;
    linger hard{1, 0};
    ::setsockopt(g_socket_get_fd(socket_), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  }

 private:
  GSocket* socket_ = nullptr;
  GIOStream* tls_ = nullptr;
  bool reset_ = false;
};

// Runs a program with a time limit; throws when it fails.
void run_bounded(std::vector<std::string> command) {
  // The words become "timeout", "60", "openssl" and so on, which is why the error below names
  // command[2].
  command.insert(command.begin(), {"timeout", "60"});
  std::vector<gchar*> argv;
  // These pointers lead into the strings of command, which must stay unchanged until the spawn
  // returns.
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  gint status = 0;
  gchar* err = nullptr;
  GError* error = nullptr;
  const bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &err,
                                &status, &error) != FALSE;
  // Either the reason the program did not start or what it wrote to stderr, copied before both are
  // freed.
  const std::string message = error != nullptr ? error->message : (err != nullptr ? err : "");
  g_clear_error(&error);
  g_free(err);
  if (!ran || !g_spawn_check_wait_status(status, nullptr))
    throw std::runtime_error("making the test certificates failed: " + command[2] + ": " + message);
}

tls_files make_certificates() {
  gchar* made = g_dir_make_tmp("norvia-tls-XXXXXX", nullptr);
  if (made == nullptr) throw std::runtime_error("no folder for the test certificates");
  const std::string dir = made;
  g_free(made);
  tls_files files{dir + "/ca.pem", dir + "/server.pem", dir + "/server.key"};
  const std::string ca_key = dir + "/ca.key";
  const std::string request = dir + "/server.csr";
  const std::string extensions = dir + "/server.ext";
  run_bounded({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
               "-keyout", ca_key, "-out", files.ca, "-days", "2", "-subj", "/CN=Norvia Update Test CA",
               "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
  run_bounded({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
               files.key, "-out", request, "-subj", "/CN=127.0.0.1"});
  if (FILE* ext = std::fopen(extensions.c_str(), "w")) {
    // Clients compare the host with the subject alternative names, so the address needs an IP
    // entry and localhost a DNS one.
    std::fputs("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n"
               "subjectAltName=IP:127.0.0.1,DNS:localhost\n",
               ext);
    std::fclose(ext);
  }
  run_bounded({"openssl", "x509", "-req", "-in", request, "-CA", files.ca, "-CAkey", ca_key, "-CAcreateserial",
               "-out", files.cert, "-days", "2", "-extfile", extensions});
  return files;
}

}  // namespace

const tls_files& test_certificates() {
  // A static local is initialised once even if several threads call; if making the files throws,
  // the next call tries again.
  static const tls_files files = make_certificates();
  return files;
}

reply reply::ok(const std::string& body) { return status("HTTP/1.0 200 OK", body); }

// Content-Length counts the body alone, 8 for "not here"; filler set on the reply afterwards is
// not included.
reply reply::status(const std::string& status_line, const std::string& body) {
  reply r;
  r.pieces.push_back(status_line + "\r\nContent-Length: " + std::to_string(body.size()) +
                     "\r\nContent-Type: application/octet-stream\r\n\r\n" + body);
  return r;
}

reply reply::redirect(const std::string& location) {
  reply r;
  r.pieces.push_back("HTTP/1.0 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n");
  return r;
}

loopback_server::loopback_server(security s) : security_(s) {
  // Made here, a certificate failure throws to the test that creates the server and not inside the
  // server's thread.
  if (security_ == security::tls) test_certificates();
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) throw std::runtime_error("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which is read back after the bind.
  address.sin_port = 0;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 8) != 0)
    throw std::runtime_error("bind/listen");
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

loopback_server::~loopback_server() {
  stop_ = true;
  // The thread polls the listener, so it must have ended before that descriptor is closed.
  thread_.join();
  ::close(listener_);
}

// May be called while the server runs; it replaces an earlier reply for the path, and a request
// already being answered keeps its own copy.
void loopback_server::route(const std::string& path, reply r) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = std::move(r);
}

std::string loopback_server::server() const {
  return std::string(security_ == security::tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> loopback_server::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::vector<std::string> loopback_server::request_texts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return request_texts_;
}

std::vector<std::string> loopback_server::paths() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return paths_;
}

void loopback_server::serve() {
  GTlsCertificate* certificate = nullptr;
  if (security_ == security::tls) {
    certificate = g_tls_certificate_new_from_files(test_certificates().cert.c_str(), test_certificates().key.c_str(),
                                                   nullptr);
    if (certificate == nullptr) throw std::runtime_error("the test certificate does not load");
  }
  while (wait_readable(listener_, stop_)) {
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    std::unique_ptr<peer> connection;
    if (certificate != nullptr) {
      // The handshake waits for readable data the GIO way; the fd goes to GIO.
      auto tls = std::make_unique<tls_peer>(client, certificate);
      if (!tls->ready()) continue;  // the client refused our certificate
      connection = std::move(tls);
    } else {
      connection = std::make_unique<plain_peer>(client);
    }
    // The request: everything up to the blank line.
    std::string request;
    char buffer[512];
    // TLS skips the wait because decrypted bytes may already sit in the TLS layer, where polling
    // the socket would not show them.
    while (request.find("\r\n\r\n") == std::string::npos && (certificate != nullptr || wait_readable(client, stop_))) {
      const long n = connection->receive(buffer, sizeof buffer);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    // A client that closes early is logged too, with whatever text arrived as its line.
    const std::string line = request.substr(0, request.find("\r\n"));
    reply r = reply::status("HTTP/1.0 404 Not Found", "not here");
    {
      // The lock covers logging and lookup only; the reply is copied and sent after it is
      // released, so a slow reply does not block the test's calls.
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(line);
      request_texts_.push_back(request);
      // In "GET /a%20b HTTP/1.1" the spaces are at 3 and 10, so the six characters between them
      // decode to "/a b".
      const std::size_t start = line.find(' ');
      const std::size_t end = line.rfind(' ');
      // With a single space, as in "GET /x", both positions are equal: the request gets the 404
      // and is not added to the paths.
      if (line.rfind("GET ", 0) == 0 && end > start) {
        gchar* decoded = g_uri_unescape_string(line.substr(start + 1, end - start - 1).c_str(), nullptr);
        const std::string path = decoded != nullptr ? decoded : "";
        g_free(decoded);
        paths_.push_back(path);
        const auto found = routes_.find(path);
        if (found != routes_.end()) r = found->second;
      }
    }
    bool sent = true;
    for (std::size_t i = 0; i < r.pieces.size() && !stop_ && sent; ++i) {
      if (i > 0) pause_for(r.gap, stop_);
      sent = connection->send(r.pieces[i].data(), r.pieces[i].size());
    }
    const std::string chunk(64 * 1024, 'f');
    // Filler of 150000 bytes goes out as 65536, 65536 and 18928; a failed send or a stop ends it
    // early.
    for (std::uint64_t left = r.filler; left > 0 && sent && !stop_;) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
      sent = connection->send(chunk.data(), n);
      left -= n;
    }
    // For a normal close nothing is done here: the connection is destroyed at the end of this pass
    // of the loop.
    if (r.end == reply::ending::reset) {
      connection->reset();
    } else if (r.end == reply::ending::silence) {
      // Keep the connection open until the client gives up or the test ends.
      if (certificate == nullptr) {
        while (wait_readable(client, stop_))
          if (connection->receive(buffer, sizeof buffer) <= 0) break;
      } else {
        while (!stop_) {
          pause_for(std::chrono::milliseconds(20), stop_);
          // A TLS client that gave up closes; nothing else is read here.
          pollfd p{client, POLLIN, 0};
          if (::poll(&p, 1, 0) > 0) {
            char probe;
            // Peeking leaves the bytes in the socket, so the TLS layer still reads its record
            // whole; 0 means the client has closed.
            if (::recv(client, &probe, 1, MSG_PEEK | MSG_DONTWAIT) <= 0) break;
            if (connection->receive(buffer, sizeof buffer) <= 0) break;
          }
        }
      }
    }
  }
  if (certificate != nullptr) g_object_unref(certificate);
}

}  // namespace norvia::test
