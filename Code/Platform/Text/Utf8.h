#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tdl::platform {

// Where and why a UTF-8 decode or encode stopped.
struct Utf8Error {
    std::size_t offset = 0;  // byte offset (decode) or element index (encode) of the bad input
    const char* reason = "";
};

// Strict UTF-8 to code points: overlong forms, surrogates, values above U+10FFFF and cut
// sequences are errors, reported through `error` when given. Never truncates silently.
std::optional<std::wstring> DecodeUtf8(std::string_view bytes, Utf8Error* error = nullptr);
// The same decode appended to `out`, which keeps its room: a reader decoding one line after
// another into the same text allocates nothing. On an error `out` is left as it was.
bool DecodeUtf8Append(std::string_view bytes, std::wstring& out, Utf8Error* error = nullptr);
// The same decode appended to `out`, with U+FFFD in place of each byte that does not decode
// (each byte of a cut or faulty sequence counts on its own): a text read in spite of a few
// bad bytes keeps all the others. False when a byte was replaced, the first one then in
// `firstError`.
bool DecodeUtf8ReplacingAppend(std::string_view bytes, std::wstring& out, Utf8Error* firstError = nullptr);
// The same decode, with "\xNN" (the byte in upper-case hex) in place of each byte that does
// not decode: a name that came from the disk, shown in a message, says which bytes it holds.
std::wstring DecodeUtf8Escaping(std::string_view bytes);
// Appends "\xNN" for the byte, as the escaping decode writes it.
void AppendByteEscape(unsigned char byte, std::wstring& out);
// Whether `bytes` decode, by the same rules, without keeping the text.
bool IsUtf8(std::string_view bytes, Utf8Error* error = nullptr);

// Code points to UTF-8. A surrogate or a value above U+10FFFF cannot be encoded and is an error.
std::optional<std::string> EncodeUtf8(std::wstring_view text, Utf8Error* error = nullptr);

// Encodes what can be encoded and writes U+FFFD for what cannot: for diagnostics only,
// where some text is better than none.
std::string EncodeUtf8Lossy(std::wstring_view text);
// The same encoding written at `out`, which has room for four bytes a character; gives the
// end. For a caller that keeps short texts on its stack.
char* EncodeUtf8LossyTo(std::wstring_view text, char* out);

}  // namespace tdl::platform
