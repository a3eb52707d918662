// The publisher's half of the update check: makes a key pair and signs an
// offer or a file the way the program verifies them (prehashed Ed25519,
// libsodium's crypto_sign_ed25519ph, written as 128 hex digits). Used by
// tools/publish-update.sh; not part of the program.
//
//   norvia-sign-update keygen SECRET_KEY_FILE   new key; prints the public key
//   norvia-sign-update public SECRET_KEY_FILE   prints the public key
//   norvia-sign-update sign SECRET_KEY_FILE FILE
//                                               prints FILE's signature
//   norvia-sign-update check-name NAME          exit 0 when NAME may be offered
//
// The secret key lives in a file that only its owner may read (128 hex
// digits: libsodium's secret key; or 64: its seed); it is never given on the
// command line, where every user of the machine could read it.
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/update_check.h"

namespace {

std::string hex(const unsigned char* bytes, std::size_t size) {
  std::string text(size * 2 + 1, '\0');
  sodium_bin2hex(text.data(), text.size(), bytes, size);
  text.pop_back();
  return text;
}

struct keys {
  unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
  unsigned char secret_key[crypto_sign_SECRETKEYBYTES];
  ~keys() { sodium_memzero(secret_key, sizeof secret_key); }
};

bool fail(const std::string& message) {
  std::cerr << "norvia-sign-update: " << message << "\n";
  return false;
}

bool load_keys(const char* path, keys& out) {
  struct stat st {};
  if (::stat(path, &st) != 0) return fail(std::string("cannot read the key file ") + path);
  if ((st.st_mode & 077) != 0)
    return fail(std::string("the key file ") + path + " may be read by others; chmod 600 it first");
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  while (!text.empty() && std::strchr(" \t\r\n", text.back()) != nullptr) text.pop_back();
  std::vector<unsigned char> bytes(text.size() / 2);
  std::size_t length = 0;
  const bool decoded =
      sodium_hex2bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, nullptr) == 0 &&
      length * 2 == text.size();
  sodium_memzero(text.data(), text.size());
  bool ok = false;
  if (decoded && length == crypto_sign_SECRETKEYBYTES) {
    std::memcpy(out.secret_key, bytes.data(), length);
    ok = crypto_sign_ed25519_sk_to_pk(out.public_key, out.secret_key) == 0;
  } else if (decoded && length == crypto_sign_SEEDBYTES) {
    ok = crypto_sign_seed_keypair(out.public_key, out.secret_key, bytes.data()) == 0;
  }
  sodium_memzero(bytes.data(), bytes.size());
  return ok || fail(std::string("the key file ") + path + " holds no key (128 or 64 hex digits)");
}

bool keygen(const char* path) {
  keys made;
  crypto_sign_keypair(made.public_key, made.secret_key);
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (fd < 0) return fail(std::string("cannot create the new key file ") + path + " (it must not exist)");
  std::string text = hex(made.secret_key, sizeof made.secret_key) + "\n";
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  sodium_memzero(text.data(), text.size());
  if (::close(fd) != 0 || !written) return fail(std::string("cannot write ") + path);
  std::cout << hex(made.public_key, sizeof made.public_key) << "\n";
  return true;
}

bool sign(const char* key_path, const char* file) {
  keys loaded;
  if (!load_keys(key_path, loaded)) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail(std::string("cannot read ") + file);
  crypto_sign_ed25519ph_state state;
  crypto_sign_ed25519ph_init(&state);
  std::vector<char> buffer(64 * 1024);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    crypto_sign_ed25519ph_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                                 static_cast<unsigned long long>(in.gcount()));
  }
  if (in.bad()) return fail(std::string("cannot read ") + file);
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_ed25519ph_final_create(&state, signature, nullptr, loaded.secret_key);
  std::cout << hex(signature, sizeof signature) << "\n";
  return true;
}

int usage() {
  std::cerr << "usage: norvia-sign-update keygen|public SECRET_KEY_FILE\n"
               "       norvia-sign-update sign SECRET_KEY_FILE FILE\n"
               "       norvia-sign-update check-name NAME\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (sodium_init() < 0) {
    fail("libsodium does not start");
    return 1;
  }
  if (argc < 3) return usage();
  const std::string command = argv[1];
  if (command == "keygen" && argc == 3) return keygen(argv[2]) ? 0 : 1;
  if (command == "public" && argc == 3) {
    keys loaded;
    if (!load_keys(argv[2], loaded)) return 1;
    std::cout << hex(loaded.public_key, sizeof loaded.public_key) << "\n";
    return 0;
  }
  if (command == "sign" && argc == 4) return sign(argv[2], argv[3]) ? 0 : 1;
  if (command == "check-name" && argc == 3) {
    // The offer quotes the name: it can hold no quote itself.
    const std::string name = argv[2];
    if (name.size() > norvia::kMaxValueLength) {
      fail("the file name is longer than 39 characters: " + name);
      return 1;
    }
    if (!norvia::is_plain_file_name(name) || name.find('"') != std::string::npos) {
      fail("not a plain file name: " + name);
      return 1;
    }
    return 0;
  }
  return usage();
}
