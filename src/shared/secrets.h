#pragma once
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/diag_log.h"

namespace ovira {

// Secrets of an installation. The installation key is <app>/Setting/Secret.key
// (32 random bytes, mode 0600), made by the first program that needs it.
//   sealed value:  "SB1:" + base64(nonce + secretbox ciphertext)
//   hashed value:  "PH2:" + 32-hex salt + ":" + 4-hex lookup tag + ":" +
//                  Argon2id hash string; the tag is the first two bytes of
//                  the word's hash keyed with the salt
//   older hashed:  "PH1:" + Argon2id hash string (some with a 64-hex tag
//                  and ":" first, which is passed over)
// Hashed values need no key, so log-on works with the key lost or replaced.
// Never log a secret.

// An empty text seals to an empty value. nullopt when no key can be had.
std::optional<std::string> Seal_Secret(std::string_view clear);
// nullopt when the value is not sealed or cannot be opened with this key.
std::optional<std::string> Open_Secret(std::string_view sealed);
bool Is_Sealed(std::string_view stored);

std::optional<std::string> Hash_Password(std::string_view clear);
bool Is_Hashed(std::string_view stored);
// A stored word that is not in the current hashed form (clear, or an older
// hash): written again hashed once its word is known.
bool Needs_New_Hash(std::string_view stored);
// Does the typed text match the stored value (hashed, or an older clear
// value compared exactly)? An empty stored value or empty text never matches.
bool Verify_Password(std::string_view stored, std::string_view typed);
// Whether checking a word against the stored value costs a full hash
// verification whatever the word: an older hashed value, which carries no
// lookup tag.
bool Is_Older_Hash(std::string_view stored);
// Index of the first stored entry that the typed text matches, or -1.
// In table order; only entries whose lookup tag matches the text (and
// older hashed values, which carry none) are verified, so a wrong word
// costs almost never a verification.
int Find_Password(std::span<const std::string> stored, std::string_view typed);

// At the main program's start: an installation key file of the wrong size
// (or one that cannot be read) is renamed aside, so that a new key can be
// made, and the report (also written to the diagnostic log) comes back. The
// passwords sealed with the old key no longer open and must be typed again.
// nullopt when the key is sound or missing.
std::optional<std::string> Put_Aside_Damaged_Key();

// A stored secret that the programs send on (mail, exchange log-in, backup
// share) in any of its forms: sealed, the older scramble, or clear text.
struct StoredSecret {
  bool ok = true;        // false: sealed but cannot be opened ("no password")
  std::string clear;     // the secret itself
  bool reseal = false;   // stored in an older form: write Seal_Secret(clear) back
};
StoredSecret Open_Stored_Secret(std::string_view stored);

}  // namespace ovira
