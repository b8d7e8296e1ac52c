#include "Platform/Debug/TerminalText.h"

#include <algorithm>

#include "Platform/Text/Utf8.h"

namespace tdl::platform {

namespace {

bool StaysAsItIs(char c) { return (c >= 0x20 && c < 0x7F) || c == '\n' || c == '\t'; }

// The C0 controls, DEL and the C1 controls, which a terminal may take for the start of a
// sequence.
bool IsControl(wchar_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

std::string TerminalText(std::string_view utf8) {
    // Nearly every line the engine prints is plain ASCII.
    if (std::ranges::all_of(utf8, StaysAsItIs)) return std::string(utf8);
    std::wstring shown;
    shown.reserve(utf8.size());
    for (const wchar_t c : DecodeUtf8Escaping(utf8)) {
        if (c == L'\n' || c == L'\t' || !IsControl(c)) {
            shown += c;
        } else if (c < 0x80) {
            AppendByteEscape(static_cast<unsigned char>(c), shown);
        } else {
            // A C1 control is two bytes in UTF-8: C2 and the control's own.
            AppendByteEscape(0xC2, shown);
            AppendByteEscape(static_cast<unsigned char>(c), shown);
        }
    }
    return EncodeUtf8Lossy(shown);
}

}  // namespace tdl::platform
