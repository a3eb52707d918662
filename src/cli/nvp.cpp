// nvp's front: the command table, the usage text and the argument parsing.
#include "cli/nvp.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/nvp_command.h"
#include "cli/preset_json.h"
#include "files/input_file.h"

namespace norvia {

namespace {

// One row per command, in the order the usage text lists them.
const nvp_command* const kCommands[] = {
    &cmd_new, &cmd_check, &cmd_show, &cmd_response, &cmd_system, &cmd_write, &cmd_diff, &cmd_plot, &cmd_import_eq, &cmd_fit,
};

// Where the summaries of the usage text start.
constexpr std::size_t kSummaryColumn = 24;

std::string usage_text() {
  std::string s = "Usage: nvp COMMAND [ARGUMENTS]\n\nCommands:\n";
  for (const nvp_command* c : kCommands) {
    std::string line = std::string("  ") + (c->synopsis + std::strlen("nvp "));
    // A synopsis too long for its column gets a line of its own, with the
    // summary below it in the column, so the two never run together.
    if (line.size() + 2 > kSummaryColumn) line = line + "\n" + std::string(kSummaryColumn, ' ');
    line.resize(std::max(line.size(), kSummaryColumn), ' ');
    s += line + c->summary + "\n";
  }
  s +=
      "\n"
      "\"nvp COMMAND --help\" describes one command.\n"
      "Exit status: 0 success, 1 an invalid file or a failed write, 2 a usage error.\n";
  return s;
}

const nvp_command* find_command(const std::string& name) {
  for (const nvp_command* c : kCommands) {
    if (name == c->name) return c;
  }
  return nullptr;
}

const nvp_option* find_option(const nvp_command& c, const std::string& name) {
  // A command without options of its own has a null table, so the loop never starts; otherwise the
  // row with the null name ends it.
  for (const nvp_option* o = c.options; o != nullptr && o->name != nullptr; ++o) {
    if (name == o->name) return o;
  }
  return nullptr;
}

// False (after the usage message) for an unknown option or a missing -o value.
bool parse_args(const std::vector<std::string>& args, const nvp_command& c, nvp_args* p, std::ostream& err) {
  // Turns false at "--"; from then on even "-o" or "--help" is a positional.
  bool options = true;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (options && a == "--") {
      options = false;
    } else if (options && (a == "--help" || a == "-h")) {
      // Parsing goes on, so an unknown option after --help still ends in a usage error.
      p->help = true;
    } else if (options && c.takes_output && a == "-o") {
      if (i + 1 >= args.size() || p->has_output) {
        usage_error(err, c, p->has_output ? "-o given twice" : "-o needs a FILE");
        return false;
      }
      // The next argument is taken as it stands, leading dash or not: "-o --help" sets output to
      // "--help".
      p->output = args[++i];
      p->has_output = true;
    } else if (const nvp_option* o = options ? find_option(c, a) : nullptr) {
      if (p->options.count(a) != 0) {
        usage_error(err, c, a + " given twice");
        return false;
      }
      if (o->takes_value && i + 1 >= args.size()) {
        usage_error(err, c, a + " needs a value");
        return false;
      }
      // The reference a stays on the option while ++i moves to its value, so the key is the
      // option's name. A flag gets an empty string, so only the key's presence tells that it was
      // given.
      p->options[a] = o->takes_value ? args[++i] : std::string();
    } else if (options && a.size() > 1 && a[0] == '-') {
      // A lone "-" fails the size test above and becomes a positional.
      usage_error(err, c, "unknown option " + excerpt(a));
      return false;
    } else {
      p->positional.push_back(a);
    }
  }
  return true;
}

}  // namespace

int nvp_main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << usage_text();
    return kExitUsage;
  }
  const std::string& name = args[0];
  if (name == "--help" || name == "-h" || name == "help") {
    out << usage_text();
    return kExitOk;
  }
  const nvp_command* c = find_command(name);
  if (!c) {
    err << "nvp: unknown command \"" << excerpt(name) << "\"\n\n" << usage_text();
    return kExitUsage;
  }
  nvp_args a;
  if (!parse_args(args, *c, &a, err)) return kExitUsage;
  // Answered before run, so "nvp show --help" needs no FILE.
  if (a.help) {
    out << "Usage: " << c->synopsis << "\n\n" << c->help;
    return kExitOk;
  }
  return c->run(a, *c, out, err);
}

namespace {

// Writes all of `text` to `fd`; on a failure takes back what reached a
// regular file and gives the system's reason.
bool write_all(int fd, const std::string& text, std::string* reason) {
  struct stat st{};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // Appending writes at the end whatever the offset says.
  const bool appends = regular && (::fcntl(fd, F_GETFL) & O_APPEND) != 0;
  const off_t start = !regular ? -1 : appends ? st.st_size : ::lseek(fd, 0, SEEK_CUR);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *reason = system_reason(n < 0 ? errno : ENOSPC);
      if (start >= 0) (void)::ftruncate(fd, start);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int nvp_main_fd(int argc, const char* const* argv, int out_fd, std::ostream& err) {
  std::ostringstream out;
  const int status = nvp_main(argc, argv, out, err);
  std::string reason;
  if (!write_all(out_fd, out.str(), &reason)) {
    err << "standard output: " << reason << "\n";
    return kExitFailed;
  }
  return status;
}

int nvp_main(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  std::vector<std::string> args;
  // Skips argv[0]; with nothing after it the list is empty and the other overload prints the usage
  // text.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return nvp_main(args, out, err);
}

}  // namespace norvia
