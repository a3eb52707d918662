/*
 * Binds a listening socket to a free loopback port and answers requests on one background thread,
 * which takes a connection from accept to close before the next. Test threads fill the route table
 * and read the request log under one mutex; the serving thread copies the matching reply under it
 * and sends with the lock released. An atomic stop flag, checked between short waits, lets the
 * destructor end the thread while a client is still connected.
 */
#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace norvia::test {

namespace {

// Waits for `fd` to become readable; false when `stop` is set first.
bool wait_readable(int fd, const std::atomic<bool>& stop) {
  while (!stop) {
    pollfd p{fd, POLLIN, 0};
    // The 20 ms limit bounds how long a newly set stop flag goes unnoticed; a result of 0 just
    // goes round again.
    const int r = ::poll(&p, 1, 20);
    if (r > 0) return true;
    if (r < 0) return false;
  }
  return false;
}

// Sleeps for `pause` unless the server stops first.
void pause_for(std::chrono::milliseconds pause, const std::atomic<bool>& stop) {
  const auto until = std::chrono::steady_clock::now() + pause;
  // Short slices keep a long gap, such as 1500 ms, from holding up the destructor.
  while (!stop && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace

reply reply::ok(const std::string& body) {
  return status("HTTP/1.0 200 OK", body);
}

reply reply::status(const std::string& status_line, const std::string& body) {
  reply r;
  // The length counts the body alone: "not here" gives 8.
  r.pieces.push_back(status_line + "\r\nContent-Length: " + std::to_string(body.size()) +
                     "\r\nContent-Type: application/octet-stream\r\n\r\n" + body);
  return r;
}

loopback_server::loopback_server() {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) throw std::runtime_error("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 makes the kernel pick a free port, which getsockname reads back below.
  address.sin_port = 0;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 8) != 0)
    throw std::runtime_error("bind/listen");
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // Started last, because serve uses the listener and the port.
  thread_ = std::thread([this] { serve(); });
}

loopback_server::~loopback_server() {
  // Stop, join, then close: closing first would leave the thread polling a dead descriptor.
  stop_ = true;
  thread_.join();
  ::close(listener_);
}

void loopback_server::route(const std::string& path, reply r) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A later route for the same path replaces the earlier one.
  routes_[path] = std::move(r);
}

std::string loopback_server::server() const { return "127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> loopback_server::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void loopback_server::serve() {
  while (wait_readable(listener_, stop_)) {
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    answer(client);
  }
}

void loopback_server::answer(int client) {
  // The request: everything up to the blank line.
  std::string request;
  char buffer[512];
  // The blank line may be split between two reads, so the search covers all the text gathered so
  // far.
  while (request.find("\r\n\r\n") == std::string::npos && wait_readable(client, stop_)) {
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  const std::string line = request.substr(0, request.find("\r\n"));
  reply r = reply::status("HTTP/1.0 404 Not Found", "not here");
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Logged before the reply goes out, so a client that has its answer finds its line in the log.
    requests_.push_back(line);
    const std::string prefix = "GET http://" + server();
    const std::size_t end = line.rfind(" HTTP/1.0");
    if (line.compare(0, prefix.size(), prefix) == 0 && end != std::string::npos) {
      const auto found = routes_.find(line.substr(prefix.size(), end - prefix.size()));
      if (found != routes_.end()) r = found->second;
    }
  }
  for (std::size_t i = 0; i < r.pieces.size() && !stop_; ++i) {
    if (i > 0) pause_for(r.gap, stop_);
    // MSG_NOSIGNAL turns a hung-up client into an error return instead of a SIGPIPE that would
    // kill the test process.
    if (::send(client, r.pieces[i].data(), r.pieces[i].size(), MSG_NOSIGNAL) < 0) break;
  }
  if (r.end == reply::ending::reset) {
    // A zero linger time makes close send a reset instead of a normal end.
    linger hard{1, 0};
    ::setsockopt(client, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  } else if (r.end == reply::ending::silence) {
    // Keep the connection open until the client gives up or the test ends.
    while (wait_readable(client, stop_)) {
      if (::recv(client, buffer, sizeof buffer, 0) <= 0) break;
    }
  }
  ::close(client);
}

}  // namespace norvia::test
