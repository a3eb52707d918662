// The update check against a real HTTP/1.0 server on the loopback interface:
// what the server says, how it says it, and what ends up in the temporary
// folder.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "update_fixture.h"

namespace norvia {
namespace {

using test::kFolder;
using test::reply;
using test::UpdateBench;

using namespace std::chrono_literals;

const std::string kName = "NorviaPresetEditor-r29.deb";
// Long enough for the cases that cut it at 3000 bytes or change the byte at index 100.
const std::string kContent = "the offered program, r29\n" + std::string(5000, 'x');

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// so callers check the result of the update as well.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---- the whole check: how each exchange ends ---------------------------------

struct end_case {
  // Becomes part of the generated test's name, so it must be unique in its table and hold only
  // letters, digits or underscores.
  const char* name;
  // Runs before check() and sets up the bench: it adds or replaces routes, or changes the
  // settings.
  std::function<void(UpdateBench&)> serve;
  update_result expected;
};

// GoogleTest finds this through the type's namespace and prints the case name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const end_case& c, std::ostream* os) { *os << c.name; }

// UpdateBench is already a fixture, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class UpdateEnds : public UpdateBench, public ::testing::WithParamInterface<end_case> {};

// Every failure leaves the temporary folder as it was: nothing unverified
// stays behind, and nothing is written beside it.
TEST_P(UpdateEnds, WithItsResultAndNoFileLeft) {
  GetParam().serve(*this);
  const update_outcome outcome = check();
  EXPECT_EQ(outcome.result, GetParam().expected);
  EXPECT_EQ(outcome.path, "");
  EXPECT_EQ(files(), std::vector<std::string>{});
}

// The header is a piece of its own, so the gap falls between header and body. Without a
// Content-Length, only the end of the connection marks the end of the body.
reply header_then(std::string body, std::chrono::milliseconds gap, reply::ending end) {
  reply r;
  r.pieces = {"HTTP/1.0 200 OK\r\n\r\n", std::move(body)};
  r.gap = gap;
  r.end = end;
  return r;
}

// Cases that fail late first make a complete offer and then replace a single route or reply. The
// order matters, since the later route wins, and it lets the steps before the tested one succeed.
// Revision 28 is the program's own, so 29 is an offer.
const end_case kEnds[] = {
    {"SameRevision", [](UpdateBench& b) { b.offer("28", kName, kContent); }, update_result::same_revision},
    {"NoRevision",
     [](UpdateBench& b) { b.server.route(kFolder + "upgrade.txt", reply::ok("Filename: \"a.deb\"\r\n")); },
     update_result::no_revision},
    {"RevisionWithoutClosingQuote",
     [](UpdateBench& b) { b.server.route(kFolder + "upgrade.txt", reply::ok("Revision: \"29\r\n")); },
     update_result::no_revision},
    {"NoFileName",
     [](UpdateBench& b) { b.server.route(kFolder + "upgrade.txt", reply::ok("Revision: \"29\"\r\n")); },
     update_result::no_filename},
    {"FileNameOf40Characters", [](UpdateBench& b) { b.offer("29", std::string(36, 'a') + ".deb", kContent); },
     update_result::no_filename},
    {"DescriptionMissing", [](UpdateBench&) {}, update_result::no_revision},
    {"DownloadWithout200OK",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       // The body holds "200 OK" and a blank line of its own, so a search through the whole reply
       // would wrongly find success. The status line has to decide.
       b.server.route(kFolder + kName, reply::status("HTTP/1.0 404 Not Found", "Revision 200 OK\r\n\r\n"));
     },
     update_result::no_status_ok},
    {"DownloadEmpty",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       // A reply without pieces: the server reads the request and closes without sending a byte.
       b.server.route(kFolder + kName, reply{});
     },
     update_result::empty_reply},
    {"HeaderIncompleteInFirstBlock",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       reply r;
       // The padding alone fills kBlockSize bytes, so the blank line always falls beyond the first
       // block, however the kernel splits the data.
       r.pieces = {"HTTP/1.0 200 OK\r\nX-Padding: " + std::string(kBlockSize, 'p') + "\r\n\r\n" + kContent};
       b.server.route(kFolder + kName, r);
     },
     update_result::header_incomplete},
    {"SignatureMissing",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       // A missing signature file has its own result and is not reported as no_status_ok, which is
       // kept for the download.
       b.server.route(kFolder + kName + ".sig", reply::status("HTTP/1.0 404 Not Found"));
     },
     update_result::no_signature},
    {"SignatureTruncated",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       // 63 bytes is one short of a raw signature. The wrong length counts as no signature, not as
       // a bad one.
       b.server.route(kFolder + kName + ".sig", reply::ok(b.keys.sign(kContent).substr(0, 63)));
     },
     update_result::no_signature},
    {"SignedWithAnotherKey",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       // The signature is well formed and fits the content; only the key differs from the one in
       // the settings.
       const test::key_pair stranger;
       b.server.route(kFolder + kName + ".sig", reply::ok(stranger.sign(kContent)));
     },
     update_result::bad_signature},
    {"FileChangedAfterSigning",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       std::string changed = kContent;
       // Flips the lowest bit of one filler byte, 'x' to 'y'. The length stays the same, so
       // nothing but the signature can show the change.
       changed[100] ^= 1;
       b.server.route(kFolder + kName, reply::ok(changed));
     },
     update_result::bad_signature},
    {"DownloadCutShort",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       reply r = reply::ok(kContent);
       // Cut after ok() has built the header, so Content-Length still names the full size. The
       // connection closes normally, and the missing 10 bytes come out as a bad signature, not as
       // a failed read.
       r.pieces[0].resize(r.pieces[0].size() - 10);
       b.server.route(kFolder + kName, r);
     },
     update_result::bad_signature},
    {"ResetDuringDescription",
     [](UpdateBench& b) {
       reply r;
       r.pieces = {"HTTP/1.0 200 OK\r\n"};
       // A reset makes the client's read fail, while a normal close after the same bytes would
       // look like the end of the reply.
       r.end = reply::ending::reset;
       b.server.route(kFolder + "upgrade.txt", r);
     },
     update_result::read_failed},
    {"ResetDuringDownload",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       // The 50 ms pause gives the client time to take in the header, so the reset strikes during
       // the body.
       b.server.route(kFolder + kName, header_then(kContent.substr(0, 3000), 50ms, reply::ending::reset));
     },
     update_result::read_failed},
    {"NoServerListening",
     [](UpdateBench& b) {
       // A port that was just free: nothing listens there.
       test::loopback_server gone;
       // The setting keeps only the address. The server is destroyed when this lambda returns,
       // before check() runs, so the connection is refused.
       b.settings.server = gone.server();
     },
     update_result::connect_failed},
    {"MalformedPublicKey", [](UpdateBench& b) { b.settings.public_key_hex = "00ff"; }, update_result::bad_key},
};

INSTANTIATE_TEST_SUITE_P(Server, UpdateEnds, ::testing::ValuesIn(kEnds),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- time-outs: a slow or silent server ends the check -------------------------

struct slow_case {
  const char* name;
  const char* path_suffix;  // which request gets the slow reply
  // Called in the test body, so the table holds a way to build the reply and not the reply itself.
  std::function<reply()> slow;
};

void PrintTo(const slow_case& c, std::ostream* os) { *os << c.name; }

class UpdateTimesOut : public UpdateBench, public ::testing::WithParamInterface<slow_case> {};

TEST_P(UpdateTimesOut, InsteadOfWaitingForever) {
  offer("29", kName, kContent);
  // Replaces one route of a good offer, so the exchanges before it succeed and the time-out
  // strikes at the chosen request.
  server.route(kFolder + GetParam().path_suffix, GetParam().slow());
  // Long enough for the quick exchanges before the slow one on a busy machine.
  settings.timeout = 400ms;
  const update_outcome outcome = check();
  EXPECT_EQ(outcome.result, update_result::timed_out);
  EXPECT_EQ(files(), std::vector<std::string>{});
}

// One piece for each character, so n characters take n - 1 gaps. The 33 characters of the dripping
// download header at 30 ms need 960 ms, well over the 400 ms the test allows.
reply drip(const std::string& text, std::chrono::milliseconds gap) {
  reply r;
  for (char c : text) r.pieces.emplace_back(1, c);
  r.gap = gap;
  return r;
}

// The pauses are set against the 400 ms time-out: the stall of 1500 ms exceeds it in one go, the
// drips only in sum. Raising the time-out in the test means checking these numbers again.
const slow_case kSlow[] = {
    {"SilentDescription", "upgrade.txt",
     [] {
       reply r;
       // With no pieces, the request is read and the connection then stays open without a byte
       // sent.
       r.end = reply::ending::silence;
       return r;
     }},
    // Every byte arrives within the time-out, but the block does not.
    {"DescriptionDrippingByteByByte", "upgrade.txt",
     [] { return drip("HTTP/1.0 200 OK\r\n\r\n" + test::upgrade_txt("29", kName), 20ms); }},
    {"DownloadHeaderDripping", "NorviaPresetEditor-r29.deb",
     [] { return drip("HTTP/1.0 200 OK\r\nServer: slow\r\n\r\n", 30ms); }},
    {"DownloadStallsLongerThanTheTimeOut", "NorviaPresetEditor-r29.deb",
     [] { return header_then(kContent, 1500ms, reply::ending::close); }},
    {"DownloadFallsSilent", "NorviaPresetEditor-r29.deb",
     [] { return header_then(kContent.substr(0, 100), 0ms, reply::ending::silence); }},
    {"SilentSignature", "NorviaPresetEditor-r29.deb.sig",
     [] {
       reply r;
       r.end = reply::ending::silence;
       return r;
     }},
};

INSTANTIATE_TEST_SUITE_P(Server, UpdateTimesOut, ::testing::ValuesIn(kSlow),
                         [](const auto& info) { return std::string(info.param.name); });

// A server whose accept queue is full answers no connection attempt: the
// connect itself must time out.
TEST_F(UpdateBench, ConnectThatIsNeverAnsweredTimesOut) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port in address is still 0, so the kernel picks one; getsockname below fetches it for the
  // fillers, the probe and the setting.
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Even with a backlog of 0, Linux queues a connection, so the queue has to be filled before
  // connects go unanswered.
  ASSERT_EQ(::listen(listener, 0), 0);
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  // Fill the queue; nobody accepts.
  std::vector<int> fillers;
  for (int i = 0; i < 4; ++i) {
    // Non-blocking, because a connect that finds the queue full would otherwise hold up the test
    // itself.
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fillers.push_back(filler);
  }
  // Gives the handshakes that still fit time to finish, so that the probe meets a full queue.
  std::this_thread::sleep_for(50ms);
  // The bench holds: a further connect attempt stays unanswered.
  const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  // POLLOUT is reported once a connect succeeds or fails; a poll result of 0 after 300 ms means it
  // is still pending.
  pollfd waiting{probe, POLLOUT, 0};
  ASSERT_EQ(::poll(&waiting, 1, 300), 0) << "the queue did not fill; the bench cannot hold a connect";
  ::close(probe);
  settings.server = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  settings.timeout = 300ms;
  EXPECT_EQ(check().result, update_result::timed_out);
  for (int filler : fillers) ::close(filler);
  ::close(listener);
}

// ---- offers that are taken ---------------------------------------------------

TEST_F(UpdateBench, OtherRevisionIsDownloadedVerifiedAndKept) {
  offer("29", kName, kContent);
  const update_outcome outcome = check();
  ASSERT_EQ(outcome.result, update_result::ok);
  EXPECT_EQ(outcome.revision, "29");
  EXPECT_EQ(outcome.path, (temp / kName).string());
  EXPECT_EQ(read_file(temp / kName), kContent);
  // The names carry the "temp/" prefix, so the list reaches beyond the temporary folder. An exact
  // match rules out a leftover partial file as well as a stray one beside the folder.
  EXPECT_EQ(files(), std::vector<std::string>{"temp/" + kName});
  const std::string host = "GET http://" + server.server();
  // The exact list fixes the order too: description, file, then signature, each asked for once.
  EXPECT_EQ(server.requests(), (std::vector<std::string>{host + kFolder + "upgrade.txt HTTP/1.0",
                                                         host + kFolder + kName + " HTTP/1.0",
                                                         host + kFolder + kName + ".sig HTTP/1.0"}));
  // The progress went from checking through the download to the check.
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front().at, update_progress::stage::checking);
  EXPECT_EQ(progress.back().at, update_progress::stage::verifying);
  // Both numbers count the body alone, without the reply's header.
  EXPECT_EQ(progress.back().received, kContent.size());
  EXPECT_EQ(progress.back().total, kContent.size());
}

TEST_F(UpdateBench, SameRevisionAsksForNothingElse) {
  offer("28", kName, kContent);
  EXPECT_EQ(check().result, update_result::same_revision);
  // The one request is the description; an equal revision ends the check there.
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(UpdateBench, AnyOtherRevisionCountsAsAnOffer) {
  // Revisions are compared as whole texts, for equality only. "27" would be older as a number, "2"
  // is a prefix of "28", "280" starts with it and "r28" ends with it, yet each is an offer.
  for (const char* revision : {"27", "280", "2", "r28"}) {
    SCOPED_TRACE(revision);
    // Emptied in each round, so the file read at the end cannot be left over from the round
    // before.
    std::filesystem::remove_all(temp);
    std::filesystem::create_directory(temp);
    offer(revision, kName, kContent);
    EXPECT_EQ(check().result, update_result::ok);
    EXPECT_EQ(read_file(temp / kName), kContent);
  }
}

TEST_F(UpdateBench, FileNameOf39CharactersIsTaken) {
  // 35 + 4 = 39 characters, the longest name accepted; the table above refuses 36 + 4 = 40.
  const std::string name = std::string(35, 'a') + ".deb";
  offer("29", name, kContent);
  ASSERT_EQ(check().result, update_result::ok);
  EXPECT_EQ(read_file(temp / name), kContent);
}

// TCP hands a reply over in pieces: a header that arrives in several pieces
// but within the first block is a complete header.
TEST_F(UpdateBench, RepliesInManyPiecesAreRead) {
  offer("29", kName, kContent);
  reply description;
  description.pieces = {"HTTP/1.0 200 OK\r\n", "Content-Type: text/plain\r\n\r\n",
                        test::upgrade_txt("29", kName)};
  description.gap = 30ms;
  server.route(kFolder + "upgrade.txt", description);
  reply file;
  // The first cut falls inside a header name and the blank line comes alone, so the pieces must be
  // joined before the end of the header is looked for. The body is cut after 7 bytes as well.
  file.pieces = {"HTTP/1.0 200 OK\r\nContent-", "Length: 5026\r\n", "\r\n", kContent.substr(0, 7),
                 kContent.substr(7)};
  file.gap = 30ms;
  server.route(kFolder + kName, file);
  ASSERT_EQ(check().result, update_result::ok);
  EXPECT_EQ(read_file(temp / kName), kContent);
}

TEST_F(UpdateBench, HexSignatureIsAccepted) {
  offer("29", kName, kContent);
  // The line break after the digits, as a text file would have, must not spoil the signature.
  server.route(kFolder + kName + ".sig", reply::ok(test::to_hex(keys.sign(kContent)) + "\n"));
  EXPECT_EQ(check().result, update_result::ok);
}

TEST_F(UpdateBench, EmptyFileWithItsSignatureIsTaken) {
  // An empty body after a complete header is a valid file, unlike the reply without a single byte,
  // which gives empty_reply.
  offer("29", kName, "");
  ASSERT_EQ(check().result, update_result::ok);
  EXPECT_EQ(read_file(temp / kName), "");
}

// A download replaces a file of the same name, but never writes through a
// link planted under that name.
TEST_F(UpdateBench, LinkUnderTheFileNameIsNotFollowed) {
  const std::filesystem::path victim = root / "victim.txt";
  std::ofstream(victim) << "keep me";
  std::filesystem::create_symlink(victim, temp / kName);
  offer("29", kName, kContent);
  // The check gives up on the link instead of replacing it, although the offer itself is good.
  EXPECT_EQ(check().result, update_result::file_failed);
  EXPECT_EQ(read_file(victim), "keep me");
}

TEST_F(UpdateBench, UnwritableTemporaryFolderFails) {
  // The parent folder is missing too. The check reports the failure and does not create the
  // folders.
  settings.temp_folder = (root / "missing" / "folder").string();
  offer("29", kName, kContent);
  EXPECT_EQ(check().result, update_result::file_failed);
  EXPECT_EQ(files(), std::vector<std::string>{});
}

// ---- file names that would leave the temporary folder --------------------------

struct name_case {
  const char* name;
  // The value offered in the description, exactly as a server could send it.
  const char* file_name;
};

void PrintTo(const name_case& c, std::ostream* os) { *os << c.name; }

class UnsafeFileName : public UpdateBench, public ::testing::WithParamInterface<name_case> {};

TEST_P(UnsafeFileName, IsRefusedBeforeAnyDownload) {
  offer("29", GetParam().file_name, kContent);
  EXPECT_EQ(check().result, update_result::bad_filename);
  // One request means the name was judged right after the description, before it could become part
  // of a second request or of a path.
  EXPECT_EQ(server.requests().size(), 1u) << "only the description was asked for";
  EXPECT_EQ(files(), std::vector<std::string>{});
}

// Backslashes and drive colons are refused although Linux allows them in names. An empty name was
// found but is unusable, so it gives bad_filename, while a missing entry gives no_filename. The
// line break would otherwise end the request line early and add a header line.
INSTANTIATE_TEST_SUITE_P(
    Names, UnsafeFileName,
    ::testing::Values(name_case{"ParentFolder", "../escaped.deb"}, name_case{"TwoUp", "../../etc/passwd"},
                      name_case{"SubFolder", "sub/file.deb"}, name_case{"Absolute", "/tmp/abs.deb"},
                      name_case{"BackslashParent", "..\\escaped.exe"}, name_case{"DriveColon", "C:update.exe"},
                      name_case{"LeadingDot", ".bashrc"}, name_case{"DotDot", ".."},
                      name_case{"DotDotInside", "a..b.deb"}, name_case{"Empty", ""},
                      name_case{"Blank", "two words.deb"}, name_case{"LineBreak", "x\r\nHost: y"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- closing the dialog while the check waits -------------------------------------

TEST_F(UpdateBench, CancelEndsAWaitingCheckAtOnce) {
  reply silent;
  silent.end = reply::ending::silence;
  server.route(kFolder + "upgrade.txt", silent);
  // A minute is far longer than the test should take; if cancelling had no effect, the result
  // would be timed_out.
  settings.timeout = std::chrono::milliseconds(60000);
  // check() blocks the test's own thread, so the cancel has to come from a second one.
  std::thread closer([this] {
    // Wait until the server holds the request, then close.
    while (server.requests().empty()) std::this_thread::sleep_for(5ms);
    cancel.cancel();
  });
  const update_outcome outcome = check();
  // Joined before the test ends, because the thread uses the fixture's server and cancel members.
  closer.join();
  EXPECT_EQ(outcome.result, update_result::cancelled);
}

TEST_F(UpdateBench, CancelledBeforeTheStartAsksNothing) {
  offer("29", kName, kContent);
  // The cancel lasts: a check started afterwards sees it and does not reset it.
  cancel.cancel();
  EXPECT_EQ(check().result, update_result::cancelled);
  EXPECT_EQ(files(), std::vector<std::string>{});
}

}  // namespace
}  // namespace norvia
