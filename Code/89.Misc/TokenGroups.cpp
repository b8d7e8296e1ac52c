/*
 * Scans tokens left to right, carrying both depths and the quote state from one Read to the next.
 */
#include "89.Misc/TokenGroups.h"

namespace tdl::NHelper {

void TokenGroups::Read(std::wstring_view token) {
    for (std::size_t j = 0; j < token.size(); ++j) {
        const wchar_t c = token[j];
        const bool pairs = j + 1 < token.size() && token[j + 1] == c;
        // Only this token is looked at, so a quote at index 0 toggles whatever ended the previous
        // token.
        if (c == L'"' && (j == 0 || token[j - 1] != L'\\')) {
            _quoted = !_quoted;
        } else if (_quoted) {
            continue;
        } else if (c == L'(') {
            ++_parens;
        } else if (c == L')' && _parens > 0) {
            --_parens;
        } else if (c == L'{' && pairs) {
            ++_braces;
            // Skipping the second brace makes "{{{" open one group, not two.
            ++j;
        } else if (c == L'}' && pairs && _braces > 0) {
            --_braces;
            ++j;
        }
    }
}

}  // namespace tdl::NHelper
