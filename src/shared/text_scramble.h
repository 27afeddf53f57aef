#pragma once
#include <string>
#include <string_view>

namespace ovira {

// The keyless reversible scramble that older installations used for stored
// passwords. Kept only to read such values (new values are sealed, see
// secrets.h). Works on the bytes of the UTF-8 text. Both answer "ERROR" for
// what they cannot handle: an empty text, or a text that is not a scramble.
std::string Encode_Text(std::string_view plain);
std::string Decode_Text(std::string_view scrambled);

// The steps, exposed for tests.
std::string Fold_Text(std::string_view s);
std::string Unfold_Text(std::string_view s);
std::string Pad_Text(std::string_view s);

}  // namespace ovira
