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
//   hashed value:  "PH1:" + 64-hex lookup tag + ":" + Argon2id hash string
// The tag is a keyed hash of the text, so a table of hashed passwords can be
// searched in order without verifying every entry. Never log a secret.

// An empty text seals to an empty value. nullopt when no key can be had.
std::optional<std::string> Seal_Secret(std::string_view clear);
// nullopt when the value is not sealed or cannot be opened with this key.
std::optional<std::string> Open_Secret(std::string_view sealed);
bool Is_Sealed(std::string_view stored);

std::optional<std::string> Hash_Password(std::string_view clear);
bool Is_Hashed(std::string_view stored);
// Does the typed text match the stored value (hashed, or an older clear
// value compared exactly)? An empty stored value or empty text never matches.
bool Verify_Password(std::string_view stored, std::string_view typed);
// Index of the first stored entry that the typed text matches, or -1.
int Find_Password(std::span<const std::string> stored, std::string_view typed);

// A stored secret that the programs send on (mail, exchange log-in, backup
// share) in any of its forms: sealed, the older scramble, or clear text.
struct StoredSecret {
  bool ok = true;        // false: sealed but cannot be opened ("no password")
  std::string clear;     // the secret itself
  bool reseal = false;   // stored in an older form: write Seal_Secret(clear) back
};
StoredSecret Open_Stored_Secret(std::string_view stored);

}  // namespace ovira
