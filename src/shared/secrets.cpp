#include "shared/secrets.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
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
constexpr std::string_view kOlderHashPrefix = "PH1:";
constexpr std::string_view kHashPrefix = "PH2:";
// A hashed value: its own random salt, the short lookup tag the salt keys,
// and the Argon2id string.
constexpr size_t kSaltBytes = 16;
constexpr size_t kTagBytes = 2;
using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

bool Sodium_Ready() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}

constexpr std::string_view kKeyName = "Setting/Secret.key";

// The key file as found: whether a file is there under the name, the key
// when it holds one, and its size (-1 when it cannot be read).
struct KeyFile {
  bool present = false;
  std::optional<Key> key;
  long long size = -1;
};

KeyFile Read_Key_File(const std::filesystem::path& path) {
  KeyFile out;
  // Anything under the name but a clear "no such file" counts as there.
  struct stat st {};
  out.present = ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
  if (!out.present) return out;
  auto bytes = Read_File(path);
  if (!bytes) return out;
  out.size = static_cast<long long>(bytes->size());
  if (bytes->size() != Key{}.size()) return out;
  Key k;
  std::copy(bytes->begin(), bytes->end(), k.begin());
  out.key = k;
  return out;
}

std::string Key_Fault(const KeyFile& f) {
  return f.size < 0 ? std::string("cannot be read")
                    : "holds " + std::to_string(f.size) + " bytes instead of " + std::to_string(Key{}.size());
}

// A damaged key is logged once per fault, not on every seal or open.
void Log_Key_Fault(const std::filesystem::path& path, const KeyFile& f) {
  static std::mutex mutex;
  static std::string last;
  const std::string text = path.string() + " " + Key_Fault(f) +
                           "; nothing is sealed or opened until the main program's start puts it aside";
  std::lock_guard<std::mutex> hold(mutex);
  if (text == last) return;
  last = text;
  Diag_Log(DiagEvent::Settings, text);
}

// Writes a fresh key beside its name, syncs it and renames it into place,
// so that a crash never leaves a key of the wrong size behind.
std::optional<Key> Make_Key(const std::filesystem::path& path) {
  Key k;
  randombytes_buf(k.data(), k.size());
  const std::string tmp = path.string() + ".new-" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return std::nullopt;
  ::fchmod(fd, 0600);
  bool ok = ::write(fd, k.data(), k.size()) == static_cast<ssize_t>(k.size()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || !Rename_Durable(tmp, path)) {
    ::unlink(tmp.c_str());
    return std::nullopt;
  }
  return k;
}

// Reads the installation key, making it under the file lock when there is
// none. A key file that is there but damaged is never replaced here: every
// password sealed with it would be lost with it.
std::optional<Key> Installation_Key() {
  if (!Sodium_Ready()) return std::nullopt;
  const auto path = App_File(kKeyName);
  KeyFile f = Read_Key_File(path);
  if (f.key) return f.key;
  if (!f.present) {
    if (!std::filesystem::is_directory(path.parent_path())) return std::nullopt;
    FileLock lock(path, FileLock::Mode::Exclusive);
    if (!lock.held()) return std::nullopt;
    f = Read_Key_File(path);  // another program may have made it meanwhile
    if (f.key) return f.key;
    if (!f.present) return Make_Key(path);
  }
  Log_Key_Fault(path, f);
  return std::nullopt;
}

std::string To_Base64(const std::vector<unsigned char>& bin) {
  std::string out(sodium_base64_ENCODED_LEN(bin.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bin.data(), bin.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

std::optional<std::vector<unsigned char>> From_Base64(std::string_view text) {
  // An empty text decodes to nothing (the decoder must not be handed an
  // empty buffer).
  if (text.empty()) return std::vector<unsigned char>{};
  std::vector<unsigned char> bin(text.size());
  size_t len = 0;
  if (sodium_base642bin(bin.data(), bin.size(), text.data(), text.size(), nullptr, &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  bin.resize(len);
  return bin;
}

bool Same_Text(std::string_view a, std::string_view b) {
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

bool Is_Sealed(std::string_view stored) { return stored.substr(0, kSealPrefix.size()) == kSealPrefix; }
bool Is_Hashed(std::string_view stored) {
  return stored.substr(0, kHashPrefix.size()) == kHashPrefix ||
         stored.substr(0, kOlderHashPrefix.size()) == kOlderHashPrefix;
}

bool Needs_New_Hash(std::string_view stored) {
  return !stored.empty() && stored.substr(0, kHashPrefix.size()) != kHashPrefix;
}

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

namespace {

std::string To_Hex(const unsigned char* bin, size_t size) {
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bin, size);
  out.pop_back();
  return out;
}

// The first bytes of the text's hash keyed with the entry's salt. It tells
// almost every wrong word apart at the cost of a fast hash; being short and
// salted per entry, it tells a reader of the settings next to nothing.
std::array<unsigned char, kTagBytes> Lookup_Tag(const unsigned char* salt, std::string_view text) {
  std::array<unsigned char, crypto_generichash_BYTES> full{};
  crypto_generichash(full.data(), full.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(), salt,
                     kSaltBytes);
  std::array<unsigned char, kTagBytes> tag{};
  std::copy_n(full.begin(), tag.size(), tag.begin());
  sodium_memzero(full.data(), full.size());
  return tag;
}

bool Argon2_Matches(std::string_view hash, std::string_view typed) {
  const std::string text(hash);
  return crypto_pwhash_str_verify(text.c_str(), typed.data(), typed.size()) == 0;
}

}  // namespace

std::optional<std::string> Hash_Password(std::string_view clear) {
  if (!Sodium_Ready()) return std::nullopt;
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, clear.data(), clear.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return std::nullopt;
  std::array<unsigned char, kSaltBytes> salt{};
  randombytes_buf(salt.data(), salt.size());
  const auto tag = Lookup_Tag(salt.data(), clear);
  return std::string(kHashPrefix) + To_Hex(salt.data(), salt.size()) + ":" + To_Hex(tag.data(), tag.size()) + ":" +
         hash;
}

bool Verify_Password(std::string_view stored, std::string_view typed) {
  if (stored.empty() || typed.empty()) return false;
  if (!Is_Hashed(stored)) return Same_Text(stored, typed);
  if (!Sodium_Ready()) return false;
  if (stored.starts_with(kOlderHashPrefix)) {
    std::string_view rest = stored.substr(kOlderHashPrefix.size());
    // Some older values carry a 64-hex keyed tag and ":" before the hash;
    // the tag is not needed to verify and is passed over.
    if (rest.size() > 65 && rest[64] == ':' && rest[0] != '$') rest.remove_prefix(65);
    return Argon2_Matches(rest, typed);
  }
  // salt hex ":" tag hex ":" hash
  const std::string_view rest = stored.substr(kHashPrefix.size());
  constexpr size_t kSaltHex = 2 * kSaltBytes, kTagHex = 2 * kTagBytes;
  if (rest.size() <= kSaltHex + kTagHex + 2 || rest[kSaltHex] != ':' || rest[kSaltHex + 1 + kTagHex] != ':')
    return false;
  std::array<unsigned char, kSaltBytes> salt{};
  std::array<unsigned char, kTagBytes> tag{};
  size_t salt_len = 0, tag_len = 0;
  if (sodium_hex2bin(salt.data(), salt.size(), rest.data(), kSaltHex, nullptr, &salt_len, nullptr) != 0 ||
      salt_len != salt.size() ||
      sodium_hex2bin(tag.data(), tag.size(), rest.data() + kSaltHex + 1, kTagHex, nullptr, &tag_len, nullptr) != 0 ||
      tag_len != tag.size())
    return false;
  const auto typed_tag = Lookup_Tag(salt.data(), typed);
  if (sodium_memcmp(typed_tag.data(), tag.data(), tag.size()) != 0) return false;
  return Argon2_Matches(rest.substr(kSaltHex + 1 + kTagHex + 1), typed);
}

bool Is_Older_Hash(std::string_view stored) { return stored.starts_with(kOlderHashPrefix); }

int Find_Password(std::span<const std::string> stored, std::string_view typed) {
  if (typed.empty()) return -1;
  // In table order. A current hashed value whose tag differs costs a fast
  // hash only; an older one is verified in full.
  for (size_t i = 0; i < stored.size(); ++i)
    if (Verify_Password(stored[i], typed)) return static_cast<int>(i);
  return -1;
}

std::optional<std::string> Put_Aside_Damaged_Key() {
  const auto path = App_File(kKeyName);
  FileLock lock(path, FileLock::Mode::Exclusive);
  const KeyFile f = Read_Key_File(path);
  if (!f.present || f.key) return std::nullopt;
  std::string report = "The installation key " + path.string() + " " + Key_Fault(f);
  // Only a key of the wrong size is put aside: one that cannot be read may
  // belong to another user of the folder, and stays where it is.
  const std::filesystem::path aside = f.size >= 0 && lock.held() ? Aside_Name(path, "damaged") : std::filesystem::path();
  if (!aside.empty() && Rename_Durable(path, aside)) {
    report += ". It is kept as " + aside.filename().string() +
              " and a new key is made: stored mail, exchange and backup passwords must be typed again.";
  } else {
    report += " and is left as it is: nothing can be sealed or opened until it is mended.";
  }
  Diag_Log(DiagEvent::Settings, report);
  return report;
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
