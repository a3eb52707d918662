// A small HTTP server on the loopback interface for the update check's
// tests, plain or over TLS with a certificate made for the test run. It
// serves one connection at a time from a table of replies; each reply is
// written in pieces with pauses between them, may be followed by a long run
// of generated filler bytes (so a test can send hundreds of megabytes
// without holding them), and ends with a normal close, a connection reset,
// or silence until the client gives up.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace norvia::test {

struct reply {
  enum class ending { close, reset, silence };
  std::vector<std::string> pieces;      // written one after another
  std::chrono::milliseconds gap{0};     // pause before every piece after the first
  std::uint64_t filler = 0;             // then this many bytes 'f', written as fast as they go
  ending end = ending::close;

  // A whole "200 OK" reply with `body`, in one piece.
  static reply ok(const std::string& body);
  static reply status(const std::string& status_line, const std::string& body = {});
  // "302 Found" to `location`.
  static reply redirect(const std::string& location);
};

// The files of a certificate authority and a server certificate for
// 127.0.0.1 and localhost that it signed, made once per test process with
// openssl (bounded in time) in a folder of the process's own.
struct tls_files {
  std::string ca;    // the CA's certificate (PEM): the update check's extra CA file
  std::string cert;  // the server's certificate (PEM)
  std::string key;   // the server's private key (PEM)
};
const tls_files& test_certificates();

class loopback_server {
 public:
  enum class security { plain, tls };
  explicit loopback_server(security s = security::plain);
  ~loopback_server();
  loopback_server(const loopback_server&) = delete;
  loopback_server& operator=(const loopback_server&) = delete;

  // The reply for the request of `path` (decoded, as after the host in the
  // URL). Unknown paths get "404 Not Found".
  void route(const std::string& path, reply r);
  // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>", the form of the
  // update server setting.
  std::string server() const;
  int port() const { return port_; }
  // The request lines received so far, in order ("GET /path HTTP/1.1").
  std::vector<std::string> requests() const;
  // The paths of the GET requests so far, decoded, in order.
  std::vector<std::string> paths() const;
  // The whole requests so far (request line and header lines), in order.
  std::vector<std::string> request_texts() const;

 private:
  void serve();

  security security_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::map<std::string, reply> routes_;
  std::vector<std::string> requests_;
  std::vector<std::string> paths_;
  std::vector<std::string> request_texts_;
  std::thread thread_;
};

}  // namespace norvia::test
