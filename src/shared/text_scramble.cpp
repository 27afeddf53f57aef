/*
 * Turns a text into hyphenated groups of capital letters and back, without a key. Encoding puts a
 * length before the text and a checksum after it, folds the result three times, adds a second
 * length, folds, pads and folds again, then writes the bytes as hex digits shifted into letters.
 * Decoding undoes these steps in reverse order and checks lengths, padding and checksum on the
 * way. The helpers report failure as an empty optional, which the two public functions turn into
 * the error text.
 */
#include "shared/text_scramble.h"

#include <array>
#include <cstdio>
#include <optional>

#include "shared/text.h"

namespace ovira {

namespace {

constexpr std::string_view kError = "ERROR";

// The letter step: letter = kBase + digit + offset, the offset running
// through kCycle and changing sign from one cycle to the next; with offsets
// within 0..5 and a base of 'F' every letter lies from 'A' to 'Z'.
constexpr int kBase = 'F';
constexpr std::array<int, 7> kCycle = {3, 1, 4, 1, 5, 0, 2};

// Positions 0 to 6 take the cycle as it stands, 7 to 13 take it negated, and so on: position 2
// gives 4, position 9 gives -4. Both directions must count positions without the hyphens.
int Offset_At(size_t position) {
  int off = kCycle[position % kCycle.size()];
  return (position / kCycle.size()) % 2 == 0 ? off : -off;
}

std::string Four_Digits(size_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04zu", n % 10000);
  return buf;
}

std::string Checksum(std::string_view s) {
  unsigned long sum = 0;
  // Bytes are summed as unsigned, so those of multi-byte characters add to the sum. For "0001A"
  // the sum is 258, written as "000258".
  for (unsigned char c : s) sum += c;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06lu", sum % 1000000);
  return buf;
}

std::optional<size_t> Four_Digit_Number(std::string_view s) {
  // The digit check comes first because std::stoul would throw on letters and accept a sign or
  // leading blanks.
  if (s.size() < 4 || !Is_All_Digits(s.substr(0, 4))) return std::nullopt;
  return static_cast<size_t>(std::stoul(std::string(s.substr(0, 4))));
}

std::optional<std::string> Unpad(std::string_view t) {
  if (t.size() < 8) return std::nullopt;
  // The padded text begins with a folded one, and folding moves the first four characters to
  // indexes 1, 3, 5 and 7. They are the length prefix written by Encode_Text, so adding its own 4
  // characters gives the unpadded length: "0011" means 15.
  const std::string digits{t[1], t[3], t[5], t[7]};
  if (!Is_All_Digits(digits)) return std::nullopt;
  size_t length = std::stoul(digits) + 4;
  if (length > t.size()) return std::nullopt;
  std::string cut(t.substr(0, length));
  // Padding the cut text again must give the same bytes, which rejects altered filler.
  if (Pad_Text(cut) != t) return std::nullopt;
  return cut;
}

std::string Hex_Encode(std::string_view s) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

std::optional<std::string> Hex_Decode(std::string_view hex) {
  if (hex.size() % 2) return std::nullopt;
  auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = value(hex[i]), lo = value(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

std::optional<std::string> Letters_Encode(std::string_view hex) {
  // Pad_Text yields at least 32 bytes for a text that is not empty, hence at least 64 hex digits.
  if (hex.size() < 64) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < hex.size(); ++i) {
    if (i && i % 8 == 0) out += '-';
    int digit = hex[i] <= '9' ? hex[i] - '0' : hex[i] - 'A' + 10;
    out += static_cast<char>(kBase + digit + Offset_At(i));
  }
  return out;
}

std::optional<std::string> Letters_Decode(std::string_view text) {
  // Hyphens are optional, but if there are some, indexes 8, 17, 26 and so on must each hold one.
  if (text.find('-') != std::string_view::npos) {
    if (text.front() == '-' || text.back() == '-') return std::nullopt;
    for (size_t pos = 9; pos < text.size(); pos += 9)
      if (text[pos - 1] != '-') return std::nullopt;
  }
  std::string letters;
  for (char c : text)
    if (c != '-') letters += c;
  if (letters.size() < 64) return std::nullopt;
  static const char* kHex = "0123456789ABCDEF";
  std::string hex;
  for (size_t i = 0; i < letters.size(); ++i) {
    // An 'I' at position 0 gives 73 - 70 - 3 = 0, the hex digit 0.
    int digit = static_cast<unsigned char>(letters[i]) - kBase - Offset_At(i);
    if (letters[i] < 'A' || letters[i] > 'Z' || digit < 0 || digit > 15) return std::nullopt;
    hex += kHex[digit];
  }
  return hex;
}

std::optional<std::string> Decode(std::string_view text) {
  if (text.size() < 64) return std::nullopt;
  auto hex = Letters_Decode(text);
  if (!hex) return std::nullopt;
  auto bytes = Hex_Decode(*hex);
  if (!bytes) return std::nullopt;
  auto unpadded = Unpad(Unfold_Text(*bytes));
  if (!unpadded) return std::nullopt;
  const std::string y = Unfold_Text(*unpadded);
  auto n = Four_Digit_Number(y);
  if (!n) return std::nullopt;
  const std::string z = y.substr(4);
  if (z.size() != *n) return std::nullopt;
  const std::string w = Unfold_Text(Unfold_Text(Unfold_Text(z)));
  if (w.size() < 6) return std::nullopt;
  const std::string c = w.substr(w.size() - 6), t = w.substr(0, w.size() - 6);
  auto m = Four_Digit_Number(t);
  if (!m) return std::nullopt;
  const std::string plain = t.substr(4);
  if (plain.size() != *m || t != Four_Digits(plain.size()) + plain) return std::nullopt;
  if (Checksum(t) != c) return std::nullopt;
  return plain;
}

}  // namespace

// Takes characters in turn from the end and the start: "abcde" becomes "eadbc".
std::string Fold_Text(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0, j = s.size();
  while (i < j) {
    out += s[--j];
    if (i < j) out += s[i++];
  }
  return out;
}

// Odd indexes hold the front half in order, even ones the back half reversed: "eadbc" gives "ab",
// then "cde".
std::string Unfold_Text(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t k = 1; k < s.size(); k += 2) out += s[k];
  std::string from_end;
  for (size_t k = 0; k < s.size(); k += 2) from_end += s[k];
  out.append(from_end.rbegin(), from_end.rend());
  return out;
}

std::string Pad_Text(std::string_view s) {
  std::string out(s);
  if (s.empty()) return out;
  const std::string fold = Fold_Text(s);
  if (s.size() <= 32) {
    while (out.size() < 32) out += fold;
    out.resize(32);
  } else {
    // A longer text grows by at most three characters, to a multiple of 4: 33 becomes 36.
    for (size_t i = 0; out.size() % 4 != 0; ++i) out += fold[i];
  }
  return out;
}

std::string Encode_Text(std::string_view plain) {
  // With 9989 bytes, the 4-digit length and the 6-digit checksum make 9999, the largest size the
  // second length can express.
  if (plain.empty() || plain.size() > 9989) return std::string(kError);
  const std::string t = Four_Digits(plain.size()) + std::string(plain);
  const std::string z = Fold_Text(Fold_Text(Fold_Text(t + Checksum(t))));
  const std::string y = Four_Digits(z.size()) + z;
  auto letters = Letters_Encode(Hex_Encode(Fold_Text(Pad_Text(Fold_Text(y)))));
  return letters ? *letters : std::string(kError);
}

std::string Decode_Text(std::string_view scrambled) {
  auto plain = Decode(scrambled);
  return plain ? *plain : std::string(kError);
}

}  // namespace ovira
