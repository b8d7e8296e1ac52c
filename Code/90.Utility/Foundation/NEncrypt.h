#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "90.Utility/tstring.h"

// The engine's scramble of stored files (save data, the data index and the files read
// through it): an XOR with a fixed key from both ends of the text. The same call encodes and
// decodes, since the transform is its own inverse.
namespace tdl::NEncrypt {

// Files written with one key read back only with the same key: never change it.
inline constexpr std::string_view kKey = "Tq7Rv2LmX9pWc4KzN8hBd3FyJ";
static_assert(kKey.size() == 25);

// Scrambles the first `count` bytes of `text` in place with the key, and mirrors each
// position from the end (byte L - i with key[i] for i >= 1). A negative count, or one past
// the end, means the whole text. Always answers true.
bool EncryptText(std::string& text, int count);
// EncryptText with count 100: large files are touched only at the first 100 and the last
// 99 bytes.
bool EncryptTextHead(std::string& text);

// The bytes of the file `name` (taken from the working directory when relative) after
// EncryptTextHead; nothing, and "could not load file: {}" in the log, when the file cannot
// be read or is empty.
std::optional<std::string> LoadDecryptedFile(const tstring& name);
// Replaces the content of the file `name` by its bytes after EncryptTextHead, so it encodes
// a plain file and decodes an encoded one. The file is replaced whole or not at all; a
// failure is logged as "could not open output file: {}".
bool EncryptFileInPlace(const tstring& name);

}  // namespace tdl::NEncrypt
