#include "shared/secrets.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <mutex>
#include <vector>

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/text.h"
#include "shared/text_scramble.h"

namespace ovira {

namespace {

constexpr std::string_view kSealPrefix = "SB1:";
constexpr std::string_view kHashPrefix = "PH1:";
using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

bool Sodium_Ready() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}

// Reads the installation key, making it under the file lock when missing.
std::optional<Key> Installation_Key() {
  if (!Sodium_Ready()) return std::nullopt;
  const auto path = App_File("Setting/Secret.key");
  auto read = [&]() -> std::optional<Key> {
    auto bytes = Read_File(path);
    if (!bytes || bytes->size() != Key{}.size()) return std::nullopt;
    Key k;
    std::copy(bytes->begin(), bytes->end(), k.begin());
    return k;
  };
  if (auto k = read()) return k;
  if (!std::filesystem::is_directory(path.parent_path())) return std::nullopt;
  FileLock lock(path, FileLock::Mode::Exclusive);
  if (!lock.held()) return std::nullopt;
  if (auto k = read()) return k;  // another program made it meanwhile
  Key k;
  randombytes_buf(k.data(), k.size());
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  ::fchmod(fd, 0600);
  bool ok = ::write(fd, k.data(), k.size()) == static_cast<ssize_t>(k.size()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) return std::nullopt;
  return k;
}

std::string To_Base64(const std::vector<unsigned char>& bin) {
  std::string out(sodium_base64_ENCODED_LEN(bin.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bin.data(), bin.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

std::optional<std::vector<unsigned char>> From_Base64(std::string_view text) {
  std::vector<unsigned char> bin(text.size());
  size_t len = 0;
  if (sodium_base642bin(bin.data(), bin.size(), text.data(), text.size(), nullptr, &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  bin.resize(len);
  return bin;
}

std::optional<std::string> Tag_Of(std::string_view text) {
  auto key = Installation_Key();
  if (!key) return std::nullopt;
  unsigned char out[32];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.data()), text.size(), key->data(),
                     key->size());
  char hex[65];
  sodium_bin2hex(hex, sizeof hex, out, sizeof out);
  return std::string(hex);
}

bool Same_Text(std::string_view a, std::string_view b) {
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

bool Is_Sealed(std::string_view stored) { return stored.substr(0, kSealPrefix.size()) == kSealPrefix; }
bool Is_Hashed(std::string_view stored) { return stored.substr(0, kHashPrefix.size()) == kHashPrefix; }

std::optional<std::string> Seal_Secret(std::string_view clear) {
  if (clear.empty()) return std::string();
  auto key = Installation_Key();
  if (!key) return std::nullopt;
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clear.size());
  randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(clear.data()),
                        clear.size(), box.data(), key->data());
  return std::string(kSealPrefix) + To_Base64(box);
}

std::optional<std::string> Open_Secret(std::string_view sealed) {
  if (!Is_Sealed(sealed)) return std::nullopt;
  auto box = From_Base64(sealed.substr(kSealPrefix.size()));
  if (!box || box->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
  auto key = Installation_Key();
  if (!key) return std::nullopt;
  std::string clear(box->size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()),
                                 box->data() + crypto_secretbox_NONCEBYTES, box->size() - crypto_secretbox_NONCEBYTES,
                                 box->data(), key->data()) != 0)
    return std::nullopt;
  return clear;
}

std::optional<std::string> Hash_Password(std::string_view clear) {
  auto tag = Tag_Of(clear);
  if (!tag) return std::nullopt;
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, clear.data(), clear.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return std::nullopt;
  return std::string(kHashPrefix) + *tag + ":" + hash;
}

bool Verify_Password(std::string_view stored, std::string_view typed) {
  if (stored.empty() || typed.empty()) return false;
  if (!Is_Hashed(stored)) return Same_Text(stored, typed);
  std::string_view rest = stored.substr(kHashPrefix.size());
  if (rest.size() < 65 || rest[64] != ':') return false;
  auto tag = Tag_Of(typed);
  if (!tag || !Same_Text(rest.substr(0, 64), *tag)) return false;
  const std::string hash(rest.substr(65));
  return crypto_pwhash_str_verify(hash.c_str(), typed.data(), typed.size()) == 0;
}

int Find_Password(std::span<const std::string> stored, std::string_view typed) {
  if (typed.empty()) return -1;
  auto tag = Tag_Of(typed);
  for (size_t i = 0; i < stored.size(); ++i) {
    std::string_view s = stored[i];
    if (s.empty()) continue;
    if (Is_Hashed(s)) {
      std::string_view rest = s.substr(kHashPrefix.size());
      if (!tag || rest.size() < 65 || !Same_Text(rest.substr(0, 64), *tag)) continue;
      if (Verify_Password(s, typed)) return static_cast<int>(i);
    } else if (Same_Text(s, typed)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

StoredSecret Open_Stored_Secret(std::string_view stored) {
  StoredSecret out;
  // Older installations stored an empty password as the scramble's "ERROR".
  if (stored.empty() || stored == "ERROR") {
    out.reseal = !stored.empty();
    return out;
  }
  if (Is_Sealed(stored)) {
    auto clear = Open_Secret(stored);
    out.ok = clear.has_value();
    if (clear) out.clear = *clear;
    return out;
  }
  std::string decoded = Decode_Text(stored);
  out.clear = decoded != "ERROR" ? decoded : std::string(stored);
  out.reseal = true;
  return out;
}

}  // namespace ovira
