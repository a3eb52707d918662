// The pieces of the update protocol: the offer's values, the file name
// rule, numbers, the server setting, the signature check and the settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "update_fixture.h"

namespace norvia {
namespace {

// `value` keeps two outcomes apart: std::nullopt means nothing was found, while an empty string is
// a value that was found and is empty. `data` is a std::string so that cases can be built by
// concatenation.
struct extract_case {
  const char* name;
  std::string data;
  const char* key;
  std::optional<std::string> value;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// extract_case. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const extract_case& c, std::ostream* os) { *os << c.name; }

class ExtractFromUpgrade : public ::testing::TestWithParam<extract_case> {};

TEST_P(ExtractFromUpgrade, FindsTheQuotedValueAfterTheKey) {
  EXPECT_EQ(extract_from_upgrade(GetParam().data, GetParam().key), GetParam().value);
}

// The key needs no word boundary: "Revision:" is found inside "X-Revision:", so a header can
// supply the value too. In "RRevision:" the second R breaks a match of one character and must at
// once count as the start of the next, or the key is missed. A value of 39 characters passes and
// one of 40 gives nothing rather than a shortened value. The lambda turns each name into part of
// the test's name, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Values, ExtractFromUpgrade,
    ::testing::Values(
        extract_case{"Plain", "Revision: \"29\"", "Revision:", "29"},
        extract_case{"AnythingBeforeTheQuote", "Revision:= rev \"30\" tail", "Revision:", "30"},
        extract_case{"KeyInTheHeaders", "HTTP/1.0 200 OK\r\nX-Revision: \"31\"\r\n\r\n", "Revision:", "31"},
        extract_case{"FirstOccurrenceWins", "Revision: \"1\" Revision: \"2\"", "Revision:", "1"},
        // A byte that breaks a partial match may itself start the key.
        extract_case{"KeyRightAfterAPartialMatch", "RRevision: \"32\"", "Revision:", "32"},
        extract_case{"EmptyValue", "Filename: \"\"", "Filename:", ""},
        extract_case{"ValueOf39", "Filename: \"" + std::string(39, 'f') + "\"", "Filename:", std::string(39, 'f')},
        extract_case{"ValueOf40", "Filename: \"" + std::string(40, 'f') + "\"", "Filename:", std::nullopt},
        extract_case{"KeyMissing", "Revision: \"29\"", "Filename:", std::nullopt},
        extract_case{"NoOpeningQuote", "Revision: 29", "Revision:", std::nullopt},
        extract_case{"NoClosingQuote", "Revision: \"29", "Revision:", std::nullopt},
        extract_case{"KeyIsCaseSensitive", "revision: \"29\"", "Revision:", std::nullopt},
        extract_case{"QuoteBeforeTheKeyDoesNotCount", "\"x\" Revision:", "Revision:", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlainFileName, OrdinaryNamesPass) {
  for (const char* name : {"NorviaPresetEditor-r29.deb", "setup.exe", "a", "Update_2.01(1).zip", "v2.0.1.tar.gz"})
    EXPECT_TRUE(is_plain_file_name(name)) << name;
  // The literal spells the two UTF-8 bytes of an accented e. A hex escape takes in every hex digit
  // that follows it, so the full stop after \xa9 is what ends it here.
  EXPECT_TRUE(is_plain_file_name("caf\xc3\xa9.deb")) << "non-ASCII letters are plain";
}

struct decimal_case {
  const char* text;
  std::optional<std::uint64_t> value;
};

// The whole text has to be digits: a sign, a trailing space or an exponent refuses it, while
// leading zeros are accepted ("0029" is 29). 12345678901234567890 would fit in 64 bits but has 20
// digits and is refused; nineteen nines still pass, and no number of 19 digits can overflow.
TEST(ParseDecimal, DigitsOnly) {
  for (const decimal_case& c : {decimal_case{"28", 28}, decimal_case{"0", 0}, decimal_case{"0029", 29},
                                decimal_case{"268435456", 268435456}, decimal_case{"9999999999999999999", 9999999999999999999ull},
                                decimal_case{"", std::nullopt}, decimal_case{"r28", std::nullopt},
                                decimal_case{"28 ", std::nullopt}, decimal_case{"-1", std::nullopt},
                                decimal_case{"+1", std::nullopt}, decimal_case{"1e3", std::nullopt},
                                decimal_case{"12345678901234567890", std::nullopt}})
    EXPECT_EQ(parse_decimal(c.text), c.value) << c.text;
}

struct server_case {
  const char* setting;
  const char* base;  // empty: refused
};

// The base always spells out the port, 443 for https and 80 for http when the setting names none.
// Scheme and host come out in lower case, and outer spaces and a single final slash are dropped. A
// user name, a path or a query refuses the whole setting instead of being cut off.
TEST(ParseServer, HttpsUnlessHttpIsNamed) {
  for (const server_case& c : {
           server_case{"updates.example.com", "https://updates.example.com:443"},
           server_case{"updates.example.com:8443", "https://updates.example.com:8443"},
           server_case{"https://updates.example.com", "https://updates.example.com:443"},
           server_case{"HTTPS://Updates.Example.com/", "https://updates.example.com:443"},
           server_case{"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
           server_case{"http://updates.example.com", "http://updates.example.com:80"},
           server_case{" https://[::1]:9000 ", "https://[::1]:9000"},
           server_case{"ftp://updates.example.com", ""},
           server_case{"https://", ""},
           server_case{"", ""},
           server_case{"https://user@updates.example.com", ""},
           server_case{"https://updates.example.com/updates", ""},
           server_case{"https://updates.example.com/?q", ""},
       }) {
    const std::optional<update_origin> origin = parse_server(c.setting);
    // A refused setting becomes the empty string here, which is how the table writes a refusal.
    EXPECT_EQ(origin ? origin->base() : std::string(), c.base) << c.setting;
  }
}

// Both signatures are prehashed Ed25519 (libsodium's ed25519ph), checked
// here against libsodium's own signing, not against our verifier's output.
TEST(VerifySignature, RawAndHexFormsAgainstTheKey) {
  // sodium_init returns 0 the first time, 1 when the library is already running and -1 on failure,
  // so anything from 0 up is good.
  ASSERT_GE(sodium_init(), 0);
  const test::key_pair keys;
  const std::string message = "an installer";
  const std::string raw = keys.sign(message);
  EXPECT_EQ(verify_signature(message, raw, keys.public_hex()), update_result::ok);
  // The hex form may carry white space around it, such as the line end that a text file has.
  EXPECT_EQ(verify_signature(message, " " + test::to_hex(raw) + "\r\n", keys.public_hex()), update_result::ok);
  EXPECT_EQ(verify_signature(message + "!", raw, keys.public_hex()), update_result::bad_signature);
  // A well-formed key that did not make the signature gives bad_signature; bad_key is kept for
  // text that is no key at all.
  const test::key_pair other;
  EXPECT_EQ(verify_signature(message, raw, other.public_hex()), update_result::bad_signature);
  // Zero or 65 bytes are neither the 64 raw bytes nor 128 hex digits, so this counts as having no
  // signature, not as a wrong one.
  EXPECT_EQ(verify_signature(message, "", keys.public_hex()), update_result::no_signature);
  EXPECT_EQ(verify_signature(message, raw + "x", keys.public_hex()), update_result::no_signature);
  // Two ways to be no key: 62 digits is too short, and 64 characters of 'g' have the right length
  // but are not hex.
  EXPECT_EQ(verify_signature(message, raw, keys.public_hex().substr(2)), update_result::bad_key);
  EXPECT_EQ(verify_signature(message, raw, std::string(64, 'g')), update_result::bad_key);
}

// A file checked piece by piece, as it streams in, passes exactly when the
// whole does.
TEST(VerifySignature, PiecewiseCheckMatchesTheWhole) {
  ASSERT_GE(sodium_init(), 0);
  const test::key_pair keys;
  const std::string file = "header|" + std::string(100000, 'z') + "|trailer";
  const std::string signature = keys.sign(file);
  // The file has 100015 bytes, so pieces of 7, 4096 and 65536 all end in a shorter one; with 65536
  // the second and last piece is 34479 bytes. Each size gets a new signature_check, so nothing
  // added in one round counts in the next.
  for (std::size_t piece : {1u, 7u, 4096u, 65536u}) {
    signature_check check;
    // substr cuts the last piece at the end of the file, so the loop needs no length check of its
    // own.
    for (std::size_t at = 0; at < file.size(); at += piece) check.add(std::string_view(file).substr(at, piece));
    EXPECT_EQ(check.verify(signature, keys.public_hex()), update_result::ok) << piece;
  }
  signature_check missing_last;
  missing_last.add(std::string_view(file).substr(0, file.size() - 1));
  EXPECT_EQ(missing_last.verify(signature, keys.public_hex()), update_result::bad_signature);
}

// The built-in key is a real key whose private half is not ours to use:
// nothing this test bench signs passes with it.
TEST(VerifySignature, DefaultKeyIsWellFormedAndRejectsOurSignatures) {
  ASSERT_GE(sodium_init(), 0);
  const test::key_pair keys;
  // A malformed key would give bad_key, so bad_signature also shows that the built-in key can be
  // read.
  EXPECT_EQ(verify_signature("x", keys.sign("x"), kDefaultPublicKey), update_result::bad_signature);
}

// Clears the variables before each test, because the shell that runs the tests may have set them,
// and again afterwards, so that no value reaches a later test in the same process.
class SettingsFromEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) unsetenv(name);
  }
  void TearDown() override {
    for (const char* name : kNames) unsetenv(name);
  }
  // Any variable that a test here sets must be in this list, or it outlives the test.
  static constexpr const char* kNames[] = {"NORVIA_UPDATE_SERVER", "NORVIA_UPDATE_PUBLIC_KEY",
                                           "NORVIA_UPDATE_TIMEOUT_MS", "NORVIA_UPDATE_TOTAL_TIMEOUT_MS",
                                           "NORVIA_UPDATE_CA_FILE"};
};

TEST_F(SettingsFromEnvironment, DefaultsPointAtNoOnesServer) {
  const update_settings s = update_settings_from_environment();
  // The top-level domain .invalid is reserved and never resolves, so an unconfigured program
  // reaches no real host.
  EXPECT_EQ(s.server, "updates.norvia.invalid");
  EXPECT_EQ(s.public_key_hex, kDefaultPublicKey);
  EXPECT_EQ(s.timeout, std::chrono::milliseconds(10000));
  EXPECT_EQ(s.total_timeout, std::chrono::minutes(30));
  EXPECT_EQ(s.ca_file, "") << "only the system's trust store";
  EXPECT_EQ(s.own_revision, "28");
  // An assertion, not an expectation: the next line dereferences the result.
  ASSERT_TRUE(parse_server(s.server));
  EXPECT_EQ(parse_server(s.server)->scheme, "https");
}

TEST_F(SettingsFromEnvironment, VariablesOverrideTheDefaults) {
  setenv("NORVIA_UPDATE_SERVER", "updates.example.com:8080", 1);
  // "ab" is far too short for a key and still arrives unchanged: reading the settings does not
  // judge the key, verify_signature does.
  setenv("NORVIA_UPDATE_PUBLIC_KEY", "ab", 1);
  setenv("NORVIA_UPDATE_TIMEOUT_MS", "250", 1);
  setenv("NORVIA_UPDATE_TOTAL_TIMEOUT_MS", "60000", 1);
  setenv("NORVIA_UPDATE_CA_FILE", "/etc/norvia/test-ca.pem", 1);
  const update_settings s = update_settings_from_environment();
  EXPECT_EQ(s.server, "updates.example.com:8080");
  EXPECT_EQ(s.public_key_hex, "ab");
  EXPECT_EQ(s.timeout, std::chrono::milliseconds(250));
  EXPECT_EQ(s.total_timeout, std::chrono::milliseconds(60000));
  EXPECT_EQ(s.ca_file, "/etc/norvia/test-ca.pem");
}

// "0" is a valid number for parse_decimal but not a valid time-out, and "100ms" must not be read
// as 100. Both variables get the same bad value, and each must fall back to its own default.
TEST_F(SettingsFromEnvironment, MalformedTimeOutKeepsTheDefault) {
  for (const char* value : {"", "fast", "-5", "0", "100ms"}) {
    setenv("NORVIA_UPDATE_TIMEOUT_MS", value, 1);
    setenv("NORVIA_UPDATE_TOTAL_TIMEOUT_MS", value, 1);
    EXPECT_EQ(update_settings_from_environment().timeout, std::chrono::milliseconds(10000)) << value;
    EXPECT_EQ(update_settings_from_environment().total_timeout, std::chrono::minutes(30)) << value;
  }
  // Set but empty counts the same as not set.
  setenv("NORVIA_UPDATE_SERVER", "", 1);
  EXPECT_EQ(update_settings_from_environment().server, "updates.norvia.invalid");
}

}  // namespace
}  // namespace norvia
