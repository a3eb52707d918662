// Whole-process measurements for the scripts in bench/: how long a program
// takes from exec to its window on the X server, from a click to the next
// frame, and how much memory it holds then. It watches the X server from
// outside, as a user's eye would: a window is mapped when the server says so
// (MapNotify), a frame is drawn when the server sees the window's contents
// change (the DAMAGE extension), a click is a real button press (XTEST).
//
//   process_probe exec N PROGRAM [ARGS...]
//       runs the program N times, output thrown away; prints
//       "median_us=..." and "min_us=..." of the wall time of each run.
//   process_probe window [OPTIONS] -- PROGRAM [ARGS...]
//       starts the program and prints, in microseconds from the exec:
//         mapped_us=...   the first top-level window mapped
//         frame_us=...    the first frame of the watched window
//       then for each --click, the time from the button press to the
//       window's first frame that shows the clicked tab changed (the pixels
//       around the click point differ from what they were before the press;
//       the pointer was there already, so hover looks are no change):
//         click_us=...
//       and at the end its memory: rss_kb=... anon_kb=...
//     --title TEXT      watch the first window whose title holds TEXT
//                       (default: the first top-level window mapped)
//     --click X,Y       click at X,Y inside the watched window (repeatable)
//     --after MS        wait MS after the first frame (or the last click's
//                       frame) before the next click (default 30)
//     --settle MS       wait MS after the last step before reading the
//                       memory (default 500)
//     --timeout S       give up after S seconds (default 30)
//     --smaps FILE      copy the program's /proc/PID/smaps there at the end,
//                       to see where its memory goes
//   Exit status 0 when every step was seen, 1 when one was not (a line
//   "missed=STEP" says which), 2 for a usage error.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

long long micros(clock_type::duration d) {
  return static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
}
long long micros_since(clock_type::time_point start) { return micros(clock_type::now() - start); }

pid_t start(char** argv, bool quiet) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (quiet) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::execvp(argv[0], argv);
    std::perror(argv[0]);
    ::_exit(127);
  }
  return pid;
}

int run_exec(int runs, char** argv) {
  std::vector<long long> times;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = clock_type::now();
    const pid_t pid = start(argv, true);
    int status = 0;
    ::waitpid(pid, &status, 0);
    times.push_back(micros_since(t0));
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) {
      std::printf("missed=run\n");
      return 1;
    }
  }
  std::sort(times.begin(), times.end());
  std::printf("median_us=%lld\nmin_us=%lld\n", times[times.size() / 2], times.front());
  return 0;
}

// The kB figures of a /proc/PID/status line ("VmRSS:   61000 kB").
long status_kb(pid_t pid, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  }
  return -1;
}

struct options {
  std::string title;
  std::vector<std::pair<int, int>> clicks;
  int after_ms = 30;
  int settle_ms = 500;
  int timeout_s = 30;
  std::string smaps;
};

class Probe {
 public:
  Probe(Display* display, const options& o) : dpy_(display), o_(o), root_(DefaultRootWindow(display)) {
    XSelectInput(dpy_, root_, SubstructureNotifyMask);
    int error_base = 0;
    XDamageQueryExtension(dpy_, &damage_event_, &error_base);
    XSync(dpy_, False);
  }

  int run(char** argv) {
    t0_ = clock_type::now();
    deadline_ = t0_ + std::chrono::seconds(o_.timeout_s);
    pid_ = start(argv, true);
    int result = 0;
    if (!wait_until([this] { return watched_ != 0 && first_frame_; })) {
      std::printf("missed=%s\n", mapped_ ? "frame" : "mapped");
      result = 1;
    }
    for (std::size_t n = 0; n < o_.clicks.size(); ++n) {
      if (result != 0) break;
      // The press goes where the pointer already is: it is moved there
      // first (for the first click as the window appears), so a frame that
      // the movement brings is no answer to the press.
      if (n > 0) move_pointer(n);
      pump_for(o_.after_ms);
      frame_after_click_ = false;
      tab_ = o_.clicks[n];
      tab_before_ = tab_look();
      clicked_ = true;
      const auto pressed = clock_type::now();
      XTestFakeButtonEvent(dpy_, 1, True, 0);
      XTestFakeButtonEvent(dpy_, 1, False, 0);
      XFlush(dpy_);
      if (!wait_until([this] { return frame_after_click_; })) {
        std::printf("missed=click\n");
        result = 1;
        break;
      }
      std::printf("click_us=%lld\n", micros(click_frame_at_ - pressed));
      clicked_ = false;
    }
    pump_for(o_.settle_ms);
    std::printf("rss_kb=%ld\nanon_kb=%ld\n", status_kb(pid_, "VmRSS:"), status_kb(pid_, "RssAnon:"));
    if (!o_.smaps.empty()) {
      std::ifstream in("/proc/" + std::to_string(pid_) + "/smaps");
      std::ofstream(o_.smaps) << in.rdbuf();
    }
    ::kill(pid_, SIGTERM);
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == 0) {
      ::usleep(200000);
      if (::waitpid(pid_, &status, WNOHANG) == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
      }
    }
    return result;
  }

 private:
  template <typename Done>
  bool wait_until(Done done) {
    while (!done()) {
      if (clock_type::now() > deadline_) return false;
      handle_events(50);
    }
    return true;
  }

  void pump_for(int ms) {
    const auto end = clock_type::now() + std::chrono::milliseconds(ms);
    while (clock_type::now() < end) {
      handle_events(static_cast<int>(
          std::max<long long>(1, std::chrono::duration_cast<std::chrono::milliseconds>(end - clock_type::now()).count())));
    }
  }

  // Handles what the server has sent, waiting at most `ms` for it.
  void handle_events(int ms) {
    if (XPending(dpy_) == 0) {
      pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
      ::poll(&p, 1, ms);
    }
    while (XPending(dpy_) > 0) {
      XEvent e;
      XNextEvent(dpy_, &e);
      const auto now = clock_type::now();
      if (e.type == CreateNotify) {
        // Input-only windows have no contents to watch.
        XWindowAttributes a;
        if (e.xcreatewindow.parent == root_ && !e.xcreatewindow.override_redirect &&
            XGetWindowAttributes(dpy_, e.xcreatewindow.window, &a) != 0 && a.c_class == InputOutput)
          damage_[e.xcreatewindow.window] =
              XDamageCreate(dpy_, e.xcreatewindow.window, XDamageReportRawRectangles);
      } else if (e.type == MapNotify) {
        if (e.xmap.override_redirect || damage_.count(e.xmap.window) == 0) continue;
        if (!mapped_) {
          mapped_ = true;
          std::printf("mapped_us=%lld\n", micros(now - t0_));
        }
        if (watched_ == 0 && matches(e.xmap.window)) {
          watched_ = e.xmap.window;
          XWindowAttributes a;
          XGetWindowAttributes(dpy_, watched_, &a);
          if (!o_.clicks.empty()) move_pointer(0);
        }
      } else if (e.type == damage_event_ + XDamageNotify) {
        const auto* d = reinterpret_cast<const XDamageNotifyEvent*>(&e);
        XDamageSubtract(dpy_, d->damage, None, None);
        if (d->drawable != watched_) continue;
        if (!first_frame_) {
          first_frame_ = true;
          std::printf("frame_us=%lld\n", micros(now - t0_));
        } else if (clicked_ && !frame_after_click_ && overlaps_tab(d->area) && tab_look() != tab_before_) {
          frame_after_click_ = true;
          click_frame_at_ = now;
        }
      }
    }
  }

  // The pixels of the clicked tab: a box around the click point.
  static constexpr int kTabHalfWidth = 30, kTabHalfHeight = 18;
  std::string tab_look() {
    XImage* image = XGetImage(dpy_, watched_, std::max(0, tab_.first - kTabHalfWidth),
                              std::max(0, tab_.second - kTabHalfHeight), 2 * kTabHalfWidth, 2 * kTabHalfHeight,
                              AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    std::string pixels(image->data, static_cast<std::size_t>(image->bytes_per_line) * image->height);
    XDestroyImage(image);
    return pixels;
  }
  bool overlaps_tab(const XRectangle& r) const {
    return r.x < tab_.first + kTabHalfWidth && r.x + r.width > tab_.first - kTabHalfWidth &&
           r.y < tab_.second + kTabHalfHeight && r.y + r.height > tab_.second - kTabHalfHeight;
  }

  void move_pointer(std::size_t click) {
    int root_x = 0, root_y = 0;
    Window child;
    XTranslateCoordinates(dpy_, watched_, root_, o_.clicks[click].first, o_.clicks[click].second, &root_x,
                          &root_y, &child);
    XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), root_x, root_y, 0);
    XFlush(dpy_);
  }

  bool matches(Window w) {
    if (o_.title.empty()) return true;
    char* name = nullptr;
    const bool found = XFetchName(dpy_, w, &name) != 0 && name != nullptr && std::strstr(name, o_.title.c_str());
    if (name != nullptr) XFree(name);
    return found;
  }

  Display* dpy_;
  const options& o_;
  Window root_;
  int damage_event_ = 0;
  pid_t pid_ = 0;
  clock_type::time_point t0_, deadline_, click_frame_at_;
  std::map<Window, Damage> damage_;
  Window watched_ = 0;
  std::pair<int, int> tab_;
  std::string tab_before_;
  bool mapped_ = false, first_frame_ = false, clicked_ = false, frame_after_click_ = false;
};

int usage() {
  std::fprintf(stderr,
               "usage: process_probe exec N PROGRAM [ARGS...]\n"
               "       process_probe window [--title T] [--click X,Y]... [--after MS]\n"
               "                            [--settle MS] [--timeout S] [--smaps FILE] -- PROGRAM [ARGS...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string mode = argv[1];
  if (mode == "exec") {
    if (argc < 4 || std::atoi(argv[2]) < 1) return usage();
    return run_exec(std::atoi(argv[2]), argv + 3);
  }
  if (mode != "window") return usage();
  options o;
  int i = 2;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return usage();
    const char* v = argv[++i];
    if (a == "--title") {
      o.title = v;
    } else if (a == "--click") {
      int x = 0, y = 0;
      if (std::sscanf(v, "%d,%d", &x, &y) != 2) return usage();
      o.clicks.emplace_back(x, y);
    } else if (a == "--after") {
      o.after_ms = std::atoi(v);
    } else if (a == "--settle") {
      o.settle_ms = std::atoi(v);
    } else if (a == "--smaps") {
      o.smaps = v;
    } else if (a == "--timeout") {
      o.timeout_s = std::atoi(v);
    } else {
      return usage();
    }
  }
  if (i + 1 >= argc) return usage();
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    std::fprintf(stderr, "process_probe: no X display\n");
    return 2;
  }
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XDamageQueryExtension(dpy, &event_base, &error_base) ||
      !XTestQueryExtension(dpy, &event_base, &error_base, &major, &minor)) {
    std::fprintf(stderr, "process_probe: the X server lacks DAMAGE or XTEST\n");
    return 2;
  }
  // A window may be gone before its damage is asked for; that is no error.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Probe probe(dpy, o);
  const int result = probe.run(argv + i + 1);
  XCloseDisplay(dpy);
  return result;
}
