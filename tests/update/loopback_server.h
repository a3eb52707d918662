// A small HTTP/1.0 server on the loopback interface for the update check's
// tests. It serves one connection at a time from a table of replies; each
// reply is written in pieces with pauses between them and ends with a normal
// close, a connection reset, or silence until the client gives up.
#pragma once

#include <atomic>
#include <chrono>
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
  ending end = ending::close;

  // A whole "200 OK" reply with `body`, in one piece.
  static reply ok(const std::string& body);
  static reply status(const std::string& status_line, const std::string& body = {});
};

class loopback_server {
 public:
  loopback_server();
  ~loopback_server();
  loopback_server(const loopback_server&) = delete;
  loopback_server& operator=(const loopback_server&) = delete;

  // The reply for the request of `path` (as it appears after the server
  // name in the request line). Unknown paths get "404 Not Found".
  void route(const std::string& path, reply r);
  // "127.0.0.1:<port>", the form of the update server setting.
  std::string server() const;
  // The request lines received so far, in order.
  std::vector<std::string> requests() const;

 private:
  void serve();
  void answer(int client);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::map<std::string, reply> routes_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace norvia::test
