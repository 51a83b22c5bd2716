// Tokens, their hashes and the encodings the service uses for bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace service {

/// 64 lowercase hexadecimal digits from 256 bits of the system's secure generator.
std::string NewToken();
/// The shape every token has; anything else is refused before it reaches the database.
bool IsWellFormedToken(std::string_view token);
/// SHA-256 of the token, as 64 lowercase hexadecimal digits.
std::string TokenHash(std::string_view token);

std::string Base64Encode(std::string_view bytes);
/// Nullopt for anything but canonical padded base64.
std::optional<std::string> Base64Decode(std::string_view text);

/// Whether text is valid UTF-8 holding no control code (C0, DEL, C1), no invisible format
/// mark (zero widths, direction overrides), no surrogate and no noncharacter; chars receives
/// the number of code points.
bool IsPrintableUtf8(std::string_view text, int& chars);

}  // namespace service
