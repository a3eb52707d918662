// The update check against real HTTP and HTTPS servers on the loopback
// interface: what the server says, how it says it, and what ends up in the
// temporary folder.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "update_fixture.h"

namespace norvia {
namespace {

namespace fs = std::filesystem;
using test::kFolder;
using test::reply;
using test::UpdateBench;

using namespace std::chrono_literals;

// Drives the whole update check against loopback servers with scripted replies and compares the
// result, the files left, the requests sent and the progress reported. Many tests publish a good
// signed offer first and then replace a route, so that one deviation decides the outcome. Tables
// of cases feed the suites for failures, time-outs and file names; single tests cover offers that
// are taken, memory, progress, HTTPS and cancelling. check() blocks until the exchange is over, so
// routes and settings must be in place before it, and a cancel during it has to come from another
// thread.
const std::string kName = "NorviaPresetEditor-r29.deb";
// Long enough that the cuts made below at byte 100 and byte 3000 fall inside it.
const std::string kContent = "the offered program, r29\n" + std::string(5000, 'x');

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A reply without Content-Length: the body ends where the server closes.
reply until_close(const std::string& body) {
  reply r;
  // With no length announced, the client can tell a short or long body only by counting what came
  // before the close.
  r.pieces = {"HTTP/1.0 200 OK\r\n\r\n" + body};
  return r;
}

// Sends the header as a piece of its own, so the client has a complete 200 OK before the body
// follows after the gap and the connection ends as asked. No length is announced.
reply header_then(std::string body, std::chrono::milliseconds gap, reply::ending end) {
  reply r;
  r.pieces = {"HTTP/1.0 200 OK\r\n\r\n", std::move(body)};
  r.gap = gap;
  r.end = end;
  return r;
}

// ---- the whole check: how each exchange ends ---------------------------------

struct end_case {
  const char* name;
  // Runs before the check and gets the whole bench, so a case may change routes, keys in the
  // settings or the server address, or do nothing at all.
  std::function<void(UpdateBench&)> serve;
  update_result expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Failure messages then show the case's name.
void PrintTo(const end_case& c, std::ostream* os) { *os << c.name; }

// UpdateBench is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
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

// A signed offer with this text, and the file kContent signed beside it.
void signed_offer(UpdateBench& b, const std::string& text) {
  // The text is signed exactly as given. A malformed offer therefore passes the signature step,
  // and its content alone decides the result.
  test::publish_offer(b.server, b.keys, text);
  b.server.route(kFolder + kName, reply::ok(kContent));
  b.server.route(kFolder + kName + ".sig", reply::ok(b.keys.sign(kContent)));
}

// The lambdas run when their test does, each on a fresh bench. An offer of 28 is not newer while
// 29 is taken, so the bench plays a program of revision 28.
const end_case kEnds[] = {
    {"SameRevision", [](UpdateBench& b) { b.offer("28", kName, kContent); }, update_result::not_newer},
    {"OlderRevision", [](UpdateBench& b) { b.offer("27", kName, kContent); }, update_result::not_newer},
    {"RevisionNotANumber", [](UpdateBench& b) { b.offer("r29", kName, kContent); }, update_result::no_revision},
    {"NoRevision", [](UpdateBench& b) { signed_offer(b, "Filename: \"" + kName + "\"\r\nSize: \"5026\"\r\n"); },
     update_result::no_revision},
    {"RevisionWithoutClosingQuote", [](UpdateBench& b) { signed_offer(b, "Revision: \"29\r\n"); },
     update_result::no_revision},
    {"NoFileName", [](UpdateBench& b) { signed_offer(b, "Revision: \"29\"\r\nSize: \"5026\"\r\n"); },
     update_result::no_filename},
    {"FileNameOf40Characters", [](UpdateBench& b) { b.offer("29", std::string(36, 'a') + ".deb", kContent); },
     update_result::no_filename},
    {"NoSize",
     [](UpdateBench& b) { signed_offer(b, "Revision: \"29\"\r\nFilename: \"" + kName + "\"\r\n"); },
     update_result::no_size},
    {"SizeNotANumber",
     [](UpdateBench& b) { signed_offer(b, "Revision: \"29\"\r\nFilename: \"" + kName + "\"\r\nSize: \"5 kB\"\r\n"); },
     update_result::no_size},
    {"SizeAboveTheCap",
     [](UpdateBench& b) { signed_offer(b, test::upgrade_txt("29", kName, kMaxDownloadSize + 1)); },
     update_result::too_large},
    {"OfferMissing", [](UpdateBench&) {}, update_result::no_status_ok},
    {"OfferUnsigned",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       // offer() has laid out a complete good release; a later route for the same path takes the
       // place of the earlier one. The other cases that call offer() first rely on this too.
       b.server.route(kFolder + "upgrade.txt.sig", reply::status("HTTP/1.0 404 Not Found"));
     },
     update_result::offer_unsigned},
    {"OfferSignatureTruncated",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       const std::string offer = test::upgrade_txt("29", kName, kContent.size());
       // An Ed25519 signature has 64 bytes. With 63 there is nothing to verify, so the result is
       // the same as for a missing signature.
       b.server.route(kFolder + "upgrade.txt.sig", reply::ok(b.keys.sign(offer).substr(0, 63)));
     },
     update_result::offer_unsigned},
    {"OfferSignedWithAnotherKey",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       const test::key_pair stranger;
       // The stranger signs the very text that is served, so the key is the only thing that
       // differs.
       b.server.route(kFolder + "upgrade.txt.sig",
                      reply::ok(stranger.sign(test::upgrade_txt("29", kName, kContent.size()))));
     },
     update_result::offer_bad_signature},
    // A man in the middle raises the revision of a signed offer.
    {"OfferChangedAfterSigning",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       // Only the text is replaced; the signature served beside it still belongs to the text for
       // revision 29.
       b.server.route(kFolder + "upgrade.txt", reply::ok(test::upgrade_txt("30", kName, kContent.size())));
     },
     update_result::offer_bad_signature},
    {"OfferLargerThanAllowed",
     [](UpdateBench& b) { signed_offer(b, test::upgrade_txt("29", kName, 5026) + std::string(kMaxOfferSize, '#')); },
     update_result::offer_too_large},
    {"DownloadWithout200OK",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       // The body holds "200 OK" on purpose: the status line has to decide, and a search through
       // the whole reply would be fooled.
       b.server.route(kFolder + kName, reply::status("HTTP/1.0 404 Not Found", "Revision 200 OK\r\n\r\n"));
     },
     update_result::no_status_ok},
    {"DownloadEmpty",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       // A reply without pieces closes the connection without sending a byte. That is a failed
       // read, not a reply that lacks 200 OK.
       b.server.route(kFolder + kName, reply{});
     },
     update_result::read_failed},
    {"SignatureMissing",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       b.server.route(kFolder + kName + ".sig", reply::status("HTTP/1.0 404 Not Found"));
     },
     update_result::no_signature},
    {"SignatureTruncated",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       b.server.route(kFolder + kName + ".sig", reply::ok(b.keys.sign(kContent).substr(0, 63)));
     },
     update_result::no_signature},
    {"SignedWithAnotherKey",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       const test::key_pair stranger;
       b.server.route(kFolder + kName + ".sig", reply::ok(stranger.sign(kContent)));
     },
     update_result::bad_signature},
    // A signature of the old scheme (Ed25519 over the message itself) does
    // not pass for the prehashed one.
    {"SignedWithoutThePrehash",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       unsigned char signature[crypto_sign_BYTES];
       // This signs the bytes themselves with the right key. The check expects the prehashed
       // variant, whose signatures differ for the same key and content.
       crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(kContent.data()),
                            kContent.size(), b.keys.secret_key);
       b.server.route(kFolder + kName + ".sig",
                      reply::ok(std::string(reinterpret_cast<const char*>(signature), sizeof signature)));
     },
     update_result::bad_signature},
    {"FileChangedAfterSigning",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       std::string changed = kContent;
       // One flipped bit keeps the length as offered, so the size checks pass and only the
       // signature can catch the change.
       changed[100] ^= 1;
       b.server.route(kFolder + kName, reply::ok(changed));
     },
     update_result::bad_signature},
    {"DownloadShorterThanOffered",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       b.server.route(kFolder + kName, until_close(kContent.substr(0, kContent.size() - 10)));
     },
     update_result::shorter_than_offered},
    {"DownloadCutShortOfItsLength",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       reply r = reply::ok(kContent);
       // The header still announces the full length while the last ten body bytes are gone, so
       // here the announced length is what the server fails to keep.
       r.pieces[0].resize(r.pieces[0].size() - 10);
       b.server.route(kFolder + kName, r);
     },
     update_result::shorter_than_offered},
    {"DownloadLongerThanOffered",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       // No length is announced, so the excess shows only while the body is read. In the next case
       // the announced length already gives it away.
       b.server.route(kFolder + kName, until_close(kContent + "tail"));
     },
     update_result::longer_than_offered},
    {"LengthAnnouncedLongerThanOffered",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       b.server.route(kFolder + kName, reply::ok(kContent + "tail"));
     },
     update_result::longer_than_offered},
    {"ResetDuringOffer",
     [](UpdateBench& b) {
       reply r;
       // The reset comes before the blank line that ends the header, so the status line alone must
       // not count as a reply.
       r.pieces = {"HTTP/1.0 200 OK\r\n"};
       r.end = reply::ending::reset;
       b.server.route(kFolder + "upgrade.txt", r);
     },
     update_result::read_failed},
    {"ResetDuringDownload",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       b.server.route(kFolder + kName, header_then(kContent.substr(0, 3000), 50ms, reply::ending::reset));
     },
     update_result::read_failed},
    {"RedirectToAnotherHost",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       // localhost leads to the same machine and the same port, yet it counts as another host: the
       // names are compared, not the addresses behind them.
       b.server.route(kFolder + "upgrade.txt",
                      reply::redirect("http://localhost:" + std::to_string(b.server.port()) + kFolder + "x.txt"));
     },
     update_result::bad_redirect},
    {"RedirectToAnotherPort",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       // Here the download is redirected, not the offer, so the rule is shown to hold for that
       // request as well. The result names the redirect and not a failed connection.
       b.server.route(kFolder + kName, reply::redirect("http://127.0.0.1:1" + kFolder + kName));
     },
     update_result::bad_redirect},
    {"RedirectsWithoutEnd",
     [](UpdateBench& b) {
       b.offer("29", kName, kContent);
       // The path points to itself, so the client has to stop after some number of hops. Ending as
       // bad_redirect shows that it does not simply run into a time-out.
       b.server.route(kFolder + "upgrade.txt", reply::redirect(kFolder + "upgrade.txt"));
     },
     update_result::bad_redirect},
    {"NoServerListening",
     [](UpdateBench& b) {
       // A port that was just free: nothing listens there.
       test::loopback_server gone;
       // The server goes away when the lambda returns, before check() starts; only its address is
       // kept.
       b.settings.server = gone.server();
     },
     update_result::connect_failed},
    {"MalformedPublicKey", [](UpdateBench& b) { b.settings.public_key_hex = "00ff"; }, update_result::bad_key},
    {"ServerOfAnotherScheme", [](UpdateBench& b) { b.settings.server = "ftp://127.0.0.1"; },
     update_result::bad_server},
    {"CaFileMissing", [](UpdateBench& b) { b.settings.ca_file = (b.root / "no-such-ca.pem").string(); },
     update_result::bad_ca_file},
};

// The lambda turns the case's name into the test's name, so names must be unique in the table and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Server, UpdateEnds, ::testing::ValuesIn(kEnds),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- time-outs: a slow or silent server ends the check -------------------------

struct slow_case {
  const char* name;
  std::string path;  // which request gets the slow reply
  // A function and not a finished reply, so the reply is built only when its test runs.
  std::function<reply()> slow;
};

void PrintTo(const slow_case& c, std::ostream* os) { *os << c.name; }

class UpdateTimesOut : public UpdateBench, public ::testing::WithParamInterface<slow_case> {};

TEST_P(UpdateTimesOut, InsteadOfWaitingForever) {
  offer("29", kName, kContent);
  server.route(kFolder + GetParam().path, GetParam().slow());
  // Long enough for the quick exchanges before the slow one on a busy machine.
  settings.timeout = 400ms;
  // timeout limits each wait for data, total_timeout the exchange as a whole. A server that drips
  // a byte every 30 or 100 ms stays within the first and is stopped by the second.
  settings.total_timeout = 2500ms;
  const auto start = std::chrono::steady_clock::now();
  const update_outcome outcome = check();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(outcome.result, update_result::timed_out);
  EXPECT_EQ(files(), std::vector<std::string>{});
  // The dripping servers would keep going for minutes.
  EXPECT_LT(took, 15s);
}

reply silence() {
  reply r;
  // No pieces and no close: the connection stays open and nothing arrives on it.
  r.end = reply::ending::silence;
  return r;
}

reply drip(const std::string& text, std::chrono::milliseconds gap) {
  reply r;
  // One piece for each character, so the reply takes about its length times the gap. The 33 bytes
  // of the dripping download header at 100 ms need some 3.3 s, which is past the 2.5 s limit.
  for (char c : text) r.pieces.emplace_back(1, c);
  r.gap = gap;
  return r;
}

// kName is read while this table is built, so it must be defined further up: objects in one source
// file are initialised in the order of their definitions.
const slow_case kSlow[] = {
    {"SilentOffer", "upgrade.txt", silence},
    {"SilentOfferSignature", "upgrade.txt.sig", silence},
    // Every byte arrives within the idle time-out, but the whole exchange
    // does not arrive within its limit.
    {"OfferDrippingByteByByte", "upgrade.txt",
     [] { return drip("HTTP/1.0 200 OK\r\n\r\n" + test::upgrade_txt("29", kName, kContent.size()), 30ms); }},
    {"DownloadHeaderDripping", kName, [] { return drip("HTTP/1.0 200 OK\r\nServer: slow\r\n\r\n", 100ms); }},
    {"DownloadStallsLongerThanTheTimeOut", kName, [] { return header_then(kContent, 1500ms, reply::ending::close); }},
    {"DownloadFallsSilent", kName, [] { return header_then(kContent.substr(0, 100), 0ms, reply::ending::silence); }},
    // 3000 bytes, then one byte every 100 ms: each read is quick enough.
    {"DownloadDripsAfterAFastStart", kName,
     [] {
       reply r = drip(kContent.substr(3000), 100ms);
       // The drip starts at byte 3000, and its first piece is replaced by the header and bytes 0
       // to 3000, so no byte is lost or doubled. The other 2024 bytes at 100 ms each would take
       // over three minutes.
       r.pieces.front() = "HTTP/1.0 200 OK\r\n\r\n" + kContent.substr(0, 3001);
       return r;
     }},
    {"SilentSignature", kName + ".sig", silence},
};

INSTANTIATE_TEST_SUITE_P(Server, UpdateTimesOut, ::testing::ValuesIn(kSlow),
                         [](const auto& info) { return std::string(info.param.name); });

// A server whose accept queue is full answers no connection attempt: the
// connect itself must time out.
TEST_F(UpdateBench, ConnectThatIsNeverAnsweredTimesOut) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  // The port is left at zero, so the system picks a free one; getsockname reads it back into
  // address for the connects below.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // A backlog of zero asks for the smallest queue. The kernel may still let a connection through,
  // hence several fillers.
  ASSERT_EQ(::listen(listener, 0), 0);
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  // Fill the queue; nobody accepts.
  std::vector<int> fillers;
  for (int i = 0; i < 4; ++i) {
    // Non-blocking, because a connect to the full queue would otherwise hold up the test itself.
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fillers.push_back(filler);
  }
  std::this_thread::sleep_for(50ms);
  // The bench holds: a further connect attempt stays unanswered.
  const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  // A connect that succeeds or fails makes the socket ready at once. Zero from poll means the
  // attempt is still open after 300 ms, which is the state the check has to meet.
  pollfd waiting{probe, POLLOUT, 0};
  ASSERT_EQ(::poll(&waiting, 1, 300), 0) << "the queue did not fill; the bench cannot hold a connect";
  ::close(probe);
  settings.server = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  settings.timeout = 300ms;
  EXPECT_EQ(check().result, update_result::timed_out);
  for (int filler : fillers) ::close(filler);
  ::close(listener);
}

// ---- offers that are taken ---------------------------------------------------

// The one file the check left, which must be `outcome.path`, in a folder of
// its own under the temporary folder that only the user may enter.
void expect_only_the_download(const UpdateBench& b, const update_outcome& outcome, const std::string& name) {
  const std::vector<std::string> left = b.files();
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(left.size(), 1u);
  const fs::path path = b.root / left[0];
  EXPECT_EQ(path.string(), outcome.path);
  EXPECT_EQ(path.filename(), name);
  // The layout is the temporary folder, then one folder made for this download, then the file. Two
  // steps up must therefore lead back to temp.
  EXPECT_EQ(path.parent_path().parent_path(), b.temp);
  struct stat folder {};
  ASSERT_EQ(::stat(path.parent_path().c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST_F(UpdateBench, NewerRevisionIsDownloadedVerifiedAndKept) {
  offer("29", kName, kContent);
  const update_outcome outcome = check();
  ASSERT_EQ(outcome.result, update_result::ok);
  EXPECT_EQ(outcome.revision, "29");
  EXPECT_EQ(read_file(outcome.path), kContent);
  expect_only_the_download(*this, outcome, kName);
  // The offer and both signatures before the file: a server without a
  // signature gets no download.
  EXPECT_EQ(server.requests(), (std::vector<std::string>{"GET " + kFolder + "upgrade.txt HTTP/1.1",
                                                         "GET " + kFolder + "upgrade.txt.sig HTTP/1.1",
                                                         "GET " + kFolder + kName + ".sig HTTP/1.1",
                                                         "GET " + kFolder + kName + " HTTP/1.1"}));
  // The progress went from checking through the download to the check.
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front().at, update_progress::stage::checking);
  EXPECT_EQ(progress.back().at, update_progress::stage::verifying);
  // The last report comes while verifying and carries the full size, so a progress bar ends at its
  // end.
  EXPECT_EQ(progress.back().received, kContent.size());
  EXPECT_EQ(progress.back().total, kContent.size());
}

// The requests tell the server nothing of the running release, and ask for
// the file's own bytes, not a compressed form.
TEST_F(UpdateBench, RequestsNameNoReleaseAndNoCompression) {
  offer("29", kName, kContent);
  ASSERT_EQ(check().result, update_result::ok);
  const std::vector<std::string> sent = server.request_texts();
  ASSERT_EQ(sent.size(), 4u);
  for (const std::string& request : sent) {
    std::string lower(request);
    // tolower is undefined for negative values, so the characters come in as unsigned char.
    // Lowering keeps the length, which lets offsets found in lower be used in request.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(lower.find("accept-encoding"), std::string::npos) << request;
    // The Host line carries the server's port, whose digits may hold the
    // revision's by chance; the revision must be nowhere else.
    std::string without_host = request;
    const std::size_t host = lower.find("\r\nhost: ");
    // The search for the line's end starts after the line break that host points at. The erase
    // takes that break and the Host line and leaves the next break to separate the remaining
    // lines.
    if (host != std::string::npos) without_host.erase(host, request.find("\r\n", host + 2) - host);
    EXPECT_EQ(without_host.find(kOwnRevision), std::string::npos) << request;
    EXPECT_EQ(without_host.find("V2.00"), std::string::npos) << request;
    EXPECT_NE(lower.find("\r\nhost: 127.0.0.1:"), std::string::npos) << request;
  }
}

// Whoever answers for the update server may replay an older release with
// its valid signatures: it is no update.
TEST_F(UpdateBench, ReplayedOlderSignedOfferIsNoUpdate) {
  const test::key_pair& publisher = keys;
  test::publish(server, publisher, "27", kName, kContent);
  EXPECT_EQ(check().result, update_result::not_newer);
  // The check ends after the offer and its signature: neither the file nor the file's signature is
  // asked for.
  EXPECT_EQ(server.paths(), (std::vector<std::string>{kFolder + "upgrade.txt", kFolder + "upgrade.txt.sig"}));
  EXPECT_EQ(files(), std::vector<std::string>{});
}

TEST_F(UpdateBench, RevisionsCompareAsNumbers) {
  // Compared as text, "100" and "0029" would both sort before "28" and be refused; as numbers they
  // are 100 and 29 and count as newer.
  for (const char* revision : {"29", "100", "280", "0029"}) {
    SCOPED_TRACE(revision);
    offer(revision, kName, kContent);
    const update_outcome outcome = check();
    EXPECT_EQ(outcome.result, update_result::ok);
    EXPECT_EQ(read_file(outcome.path), kContent);
    // The kept download is cleared away, so each round starts with an empty temporary folder.
    fs::remove_all(temp);
    fs::create_directory(temp);
  }
}

// A file that lies in the temporary folder under the offered name is none
// of the download's business, whether the offer is signed or not.
TEST_F(UpdateBench, VictimFileOfTheSameNameIsUntouched) {
  const fs::path victim = temp / "victim.txt";
  std::ofstream(victim) << "keep me";
  offer("29", "victim.txt", kContent);
  server.route(kFolder + "upgrade.txt.sig", reply::status("HTTP/1.0 404 Not Found"));
  EXPECT_EQ(check().result, update_result::offer_unsigned);
  EXPECT_EQ(read_file(victim), "keep me");
  EXPECT_EQ(files(), std::vector<std::string>{"temp/victim.txt"});

  // Publishing again puts back the signature that the 404 above replaced, so the second round gets
  // as far as the download.
  offer("29", "victim.txt", kContent);
  const update_outcome outcome = check();
  ASSERT_EQ(outcome.result, update_result::ok);
  EXPECT_EQ(read_file(victim), "keep me");
  EXPECT_NE(outcome.path, victim.string());
  EXPECT_EQ(read_file(outcome.path), kContent);
}

// Nor does a link planted under the offered name lead anywhere.
TEST_F(UpdateBench, LinkUnderTheFileNameIsNotFollowed) {
  const fs::path victim = root / "victim.txt";
  std::ofstream(victim) << "keep me";
  // Opening temp/kName for writing would follow the link and overwrite the victim. The download
  // goes into a folder of its own, where no such link lies.
  fs::create_symlink(victim, temp / kName);
  offer("29", kName, kContent);
  const update_outcome outcome = check();
  ASSERT_EQ(outcome.result, update_result::ok);
  EXPECT_EQ(read_file(victim), "keep me");
  EXPECT_EQ(read_file(outcome.path), kContent);
}

TEST_F(UpdateBench, UnwritableTemporaryFolderFails) {
  // The parent folder is absent as well, so no download folder can be made there. The offer itself
  // is good, and the result blames the file.
  settings.temp_folder = (root / "missing" / "folder").string();
  offer("29", kName, kContent);
  EXPECT_EQ(check().result, update_result::file_failed);
  EXPECT_EQ(files(), std::vector<std::string>{});
}

TEST_F(UpdateBench, FileNameOf39CharactersIsTaken) {
  // 35 + 4 = 39 characters is the longest name taken; the table above refuses 40.
  const std::string name = std::string(35, 'a') + ".deb";
  offer("29", name, kContent);
  const update_outcome outcome = check();
  ASSERT_EQ(outcome.result, update_result::ok);
  expect_only_the_download(*this, outcome, name);
}

// The name goes into the request escaped, and comes back as it was.
TEST_F(UpdateBench, NameWithReservedCharactersIsAskedForEscaped) {
  // Unescaped, # would start a fragment, ? a query and % an escape, and the server would see
  // another path. The local file keeps the name as offered.
  offer("29", "Update_2.01(1)#?%.zip", kContent);
  const update_outcome outcome = check();
  ASSERT_EQ(outcome.result, update_result::ok);
  EXPECT_EQ(fs::path(outcome.path).filename(), "Update_2.01(1)#?%.zip");
  EXPECT_EQ(server.requests().back(), "GET " + kFolder + "Update_2.01%281%29%23%3F%25.zip HTTP/1.1");
}

// TCP hands a reply over in pieces, however the server wrote it.
TEST_F(UpdateBench, RepliesInManyPiecesAreRead) {
  offer("29", kName, kContent);
  reply offer_text;
  offer_text.pieces = {"HTTP/1.0 200 OK\r\n", "Content-Type: text/plain\r\n\r\n",
                       test::upgrade_txt("29", kName, kContent.size())};
  offer_text.gap = 30ms;
  server.route(kFolder + "upgrade.txt", offer_text);
  reply file;
  // The cut falls inside the name Content-Length, and the blank line comes as a piece of its own.
  // The client has to join the pieces before it looks for a header field or the header's end.
  file.pieces = {"HTTP/1.0 200 OK\r\nContent-", "Length: " + std::to_string(kContent.size()) + "\r\n", "\r\n",
                 kContent.substr(0, 7),
                 kContent.substr(7)};
  file.gap = 30ms;
  server.route(kFolder + kName, file);
  const update_outcome outcome = check();
  ASSERT_EQ(outcome.result, update_result::ok);
  EXPECT_EQ(read_file(outcome.path), kContent);
}

TEST_F(UpdateBench, HexSignaturesAreAccepted) {
  offer("29", kName, kContent);
  // The hex form is 128 digits for 64 bytes. This one ends in a line feed, the offer's in a
  // carriage return and a line feed, and neither may count as part of the signature.
  server.route(kFolder + kName + ".sig", reply::ok(test::to_hex(keys.sign(kContent)) + "\n"));
  const std::string offer_text = test::upgrade_txt("29", kName, kContent.size());
  server.route(kFolder + "upgrade.txt.sig", reply::ok(test::to_hex(keys.sign(offer_text)) + "\r\n"));
  EXPECT_EQ(check().result, update_result::ok);
}

TEST_F(UpdateBench, EmptyFileWithItsSignatureIsTaken) {
  // A stated size of 0 is a valid size and not a missing one. The reply still has its header,
  // unlike the one in DownloadEmpty.
  offer("29", kName, "");
  const update_outcome outcome = check();
  ASSERT_EQ(outcome.result, update_result::ok);
  EXPECT_EQ(read_file(outcome.path), "");
}

TEST_F(UpdateBench, RedirectWithinTheServerIsFollowed) {
  offer("29", kName, kContent);
  server.route(kFolder + "upgrade.txt", reply::redirect("/moved/upgrade.txt"));
  server.route("/moved/upgrade.txt", reply::ok(test::upgrade_txt("29", kName, kContent.size())));
  // The offer was redirected by a bare path, the file by a full address on the same server; both
  // forms have to work. The signatures stay where they were.
  server.route(kFolder + kName, reply::redirect(server.server() + "/moved/" + kName));
  server.route("/moved/" + kName, reply::ok(kContent));
  const update_outcome outcome = check();
  ASSERT_EQ(outcome.result, update_result::ok);
  EXPECT_EQ(read_file(outcome.path), kContent);
}

// ---- the cap, the memory, the progress --------------------------------------------

long peak_resident_kilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // This is the highest value so far, in kilobytes on Linux, and it never falls. A difference of
  // two readings shows by how much the peak was pushed up in between.
  return usage.ru_maxrss;
}

// The server sends 300 MiB where the offer states the largest size allowed:
// the download stops past the stated size, streamed all the way, and
// nothing of it stays.
TEST_F(UpdateBench, BodyOf300MiBStopsAtTheCapWithoutFillingMemory) {
  const std::uint64_t sent = 300ull * 1024 * 1024;
  signed_offer(*this, test::upgrade_txt("29", kName, kMaxDownloadSize));
  reply huge = until_close("");
  // The filler is given as a count. A string of 300 MiB would itself raise the peak of this
  // process and spoil the measurement.
  huge.filler = sent;
  server.route(kFolder + kName, huge);
  // The transfer is large, so the time-out must not be what ends it.
  settings.timeout = 20s;
  const long before = peak_resident_kilobytes();
  const update_outcome outcome = check();
  const long rise = peak_resident_kilobytes() - before;
  RecordProperty("peak_rise_kB", static_cast<int>(rise));
  EXPECT_EQ(outcome.result, update_result::longer_than_offered);
  // The limit is 100 MiB against 300 MiB sent, so a client that held the whole body in memory
  // would exceed it.
  EXPECT_LT(rise, 100 * 1024) << "peak memory rose by " << rise << " kB";
  ASSERT_FALSE(progress.empty());
  EXPECT_LE(progress.back().received, kMaxDownloadSize);
  EXPECT_GT(progress.back().received, kMaxDownloadSize / 2) << "the download was streamed, not refused early";
  EXPECT_EQ(files(), std::vector<std::string>{});
}

// However fast the bytes come, the dialog hears of them at most every
// kProgressInterval.
TEST_F(UpdateBench, ProgressComesAtMostEveryHundredMilliseconds) {
  std::string content;
  reply file;
  file.pieces = {"HTTP/1.0 200 OK\r\n\r\n"};
  for (int i = 0; i < 80; ++i) {
    file.pieces.push_back(std::string(1000, static_cast<char>('a' + i % 26)));
    content += file.pieces.back();
  }
  // 80 pieces with 8 ms between them take about 640 ms, enough for several reports at intervals of
  // 100 ms.
  file.gap = 8ms;
  offer("29", kName, content);
  // This must follow offer(), which sets a route of its own for the same file.
  server.route(kFolder + kName, file);
  std::vector<std::chrono::steady_clock::time_point> downloading;
  // Calls the check directly instead of through check(), because the test needs the time at which
  // each report arrives.
  const update_outcome outcome = run_update_check(
      settings,
      [&](const update_progress& p) {
        if (p.at == update_progress::stage::downloading) downloading.push_back(std::chrono::steady_clock::now());
      },
      cancel);
  ASSERT_EQ(outcome.result, update_result::ok);
  ASSERT_GE(downloading.size(), 3u) << "a download of more than half a second reports along the way";
  // Neighbouring reports are compared. The time is taken in the callback, a little after the check
  // decided to report, hence the 5 ms of slack.
  for (std::size_t i = 1; i < downloading.size(); ++i)
    EXPECT_GE(downloading[i] - downloading[i - 1], kProgressInterval - 5ms) << "report " << i;
}

// ---- HTTPS ---------------------------------------------------------------------------

class UpdateOverHttps : public UpdateBench {
 protected:
  void SetUp() override {
    // The base comes first: it prepares the settings changed below and the keys that sign the
    // release.
    UpdateBench::SetUp();
    settings.server = secure.server();
    settings.ca_file = test::test_certificates().ca;
    test::publish(secure, keys, "29", kName, kContent);
  }
  // Stands beside the plain server of the bench, so a test can tell which of the two was asked.
  test::loopback_server secure{test::loopback_server::security::tls};
};

TEST_F(UpdateOverHttps, ServerVouchedForByTheExtraCaIsReached) {
  const update_outcome outcome = check();
  ASSERT_EQ(outcome.result, update_result::ok);
  EXPECT_EQ(read_file(outcome.path), kContent);
  EXPECT_EQ(secure.paths().size(), 4u);
}

// Without the CA file only the system's trust store counts, and it knows
// nothing of the test's certificate.
TEST_F(UpdateOverHttps, WithoutTheCaFileTheCertificateIsRefused) {
  settings.ca_file.clear();
  EXPECT_EQ(check().result, update_result::tls_failed);
  // The handshake fails before a request is sent, so the server learns no path.
  EXPECT_EQ(secure.paths(), std::vector<std::string>{});
  EXPECT_EQ(files(), std::vector<std::string>{});
}

// A bare host means HTTPS.
TEST_F(UpdateOverHttps, BareHostMeansHttps) {
  settings.server = "127.0.0.1:" + std::to_string(secure.port());
  EXPECT_EQ(check().result, update_result::ok);
  settings.server = "127.0.0.1:" + std::to_string(server.port());
  // The plain server waits for a request it can read while the client waits for a handshake, so a
  // short time-out keeps the test quick.
  settings.timeout = 1s;
  test::publish(server, keys, "29", kName, kContent);
  EXPECT_NE(check().result, update_result::ok) << "the plain server does not speak TLS";
  // The server notes what it got once the client has given up.
  for (int i = 0; i < 500 && server.requests().empty(); ++i) std::this_thread::sleep_for(10ms);
  // requests() also holds what is not a readable request, here the start of the handshake, while
  // paths() stays empty.
  EXPECT_FALSE(server.requests().empty()) << "a TLS handshake went out";
  EXPECT_EQ(server.paths(), std::vector<std::string>{}) << "no plain request did";
}

TEST_F(UpdateOverHttps, RedirectToHttpIsRefused) {
  test::publish(server, keys, "29", kName, kContent);
  for (const std::string& path : {kFolder + "upgrade.txt", kFolder + kName}) {
    SCOPED_TRACE(path);
    // Publishing again puts back the route that the round before turned into a redirect.
    test::publish(secure, keys, "29", kName, kContent);
    secure.route(path, reply::redirect(server.server() + path));
    EXPECT_EQ(check().result, update_result::bad_redirect);
    // Even to the same host and port.
    secure.route(path, reply::redirect("http://127.0.0.1:" + std::to_string(secure.port()) + path));
    EXPECT_EQ(check().result, update_result::bad_redirect);
  }
  // The plain server holds the complete release, so a redirect that was followed would have left a
  // request here.
  EXPECT_EQ(server.paths(), std::vector<std::string>{});
  EXPECT_EQ(files(), std::vector<std::string>{});
}

TEST_F(UpdateOverHttps, SlowServerTimesOut) {
  reply r;
  r.pieces = {"HTTP/1.0 200 OK\r\n\r\n" + kContent.substr(0, 100)};
  r.end = reply::ending::silence;
  secure.route(kFolder + kName, r);
  settings.timeout = 400ms;
  EXPECT_EQ(check().result, update_result::timed_out);
  EXPECT_EQ(files(), std::vector<std::string>{});
}

// ---- file names that would leave the download folder ----------------------------

struct name_case {
  const char* name;
  const char* file_name;
};

void PrintTo(const name_case& c, std::ostream* os) { *os << c.name; }

class UnsafeFileName : public UpdateBench, public ::testing::WithParamInterface<name_case> {};

TEST_P(UnsafeFileName, IsRefusedBeforeAnyDownload) {
  // The offer is properly signed, name included. A valid signature does not excuse a name that is
  // unfit as a plain file name.
  offer("29", GetParam().file_name, kContent);
  EXPECT_EQ(check().result, update_result::bad_filename);
  EXPECT_EQ(server.paths(), (std::vector<std::string>{kFolder + "upgrade.txt", kFolder + "upgrade.txt.sig"}))
      << "only the offer was asked for";
  EXPECT_EQ(files(), std::vector<std::string>{});
}

// Backslashes and drive letters are refused on every platform, and a line break could add a header
// line to the request. An empty name is bad_filename, while an offer without the field ends in
// no_filename. The last literal is split because the b would otherwise be read as part of the hex
// escape.
INSTANTIATE_TEST_SUITE_P(
    Names, UnsafeFileName,
    ::testing::Values(name_case{"ParentFolder", "../escaped.deb"}, name_case{"TwoUp", "../../etc/passwd"},
                      name_case{"SubFolder", "sub/file.deb"}, name_case{"Absolute", "/tmp/abs.deb"},
                      name_case{"BackslashParent", "..\\escaped.exe"}, name_case{"DriveColon", "C:update.exe"},
                      name_case{"LeadingDot", ".bashrc"}, name_case{"DotDot", ".."},
                      name_case{"DotDotInside", "a..b.deb"}, name_case{"Empty", ""},
                      name_case{"Blank", "two words.deb"}, name_case{"LineBreak", "x\r\nHost: y"},
                      name_case{"Tab", "a\tb.deb"}, name_case{"Delete", "a\x7f" "b.deb"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- closing the dialog while the check waits -------------------------------------

TEST_F(UpdateBench, CancelEndsAWaitingCheckAtOnce) {
  server.route(kFolder + "upgrade.txt", silence());
  // Far longer than the test should take, so the result shows that the cancel ended the wait and
  // not a time-out.
  settings.timeout = 60s;
  std::thread closer([this] {
    // Wait until the server holds the request, then close.
    while (server.requests().empty()) std::this_thread::sleep_for(5ms);
    cancel.cancel();
  });
  const update_outcome outcome = check();
  // The thread uses the fixture, so it must be finished before the test returns.
  closer.join();
  EXPECT_EQ(outcome.result, update_result::cancelled);
}

TEST_F(UpdateBench, CancelDuringTheDownloadRemovesIt) {
  offer("29", kName, kContent);
  server.route(kFolder + kName, header_then(kContent.substr(0, 100), 0ms, reply::ending::silence));
  settings.timeout = 60s;
  std::thread closer([this] {
    while (server.paths().size() < 4) std::this_thread::sleep_for(5ms);
    // The fourth path is the file itself. The pause gives the first 100 bytes time to arrive, so
    // that there is a partial download to remove.
    std::this_thread::sleep_for(50ms);
    cancel.cancel();
  });
  const update_outcome outcome = check();
  closer.join();
  EXPECT_EQ(outcome.result, update_result::cancelled);
  EXPECT_EQ(files(), std::vector<std::string>{});
}

TEST_F(UpdateBench, CancelledBeforeTheStartAsksNothing) {
  offer("29", kName, kContent);
  // The cancel is not lost when it comes before the start: the check finds it and ends before it
  // connects to the server.
  cancel.cancel();
  EXPECT_EQ(check().result, update_result::cancelled);
  EXPECT_EQ(server.requests(), std::vector<std::string>{});
  EXPECT_EQ(files(), std::vector<std::string>{});
}

}  // namespace
}  // namespace norvia
