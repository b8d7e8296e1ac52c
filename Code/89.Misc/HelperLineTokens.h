#pragma once

#include <string_view>
#include <vector>

#include "89.Misc/HelperText.h"
#include "90.Utility/tstring.h"

// NHelper splitting of one command line into its tokens, as scripts, saved token lists and
// the script converter read them.
namespace tdl::NHelper {

struct TokenizeOptions {
    // A "//" token and the rest of the line after it come back as the last token (true)
    // instead of being dropped.
    bool keep_comment = false;
    // A double-quoted run becomes a token of its own (true) instead of staying part of the
    // blank-delimited token it stands in.
    bool split_quotes = false;
};

// Whether `c` separates tokens. Printable ASCII is never blank; the rest asks the engine's
// definition.
inline bool isTokenBlank(wchar_t c) { return (c <= L' ' || c >= 0x7F) && isSpaceChar(c); }

// Splits one command line into the command word and its arguments. Quotes and escapes stay
// in the tokens as written; no token is empty.
std::vector<tstring> tokenizeLine(const tstring& line, TokenizeOptions options);
// The same tokens replacing the content of `tokens`, whose strings keep their room: for a
// caller that splits line after line into one list. Answers whether the tokens joined with
// single blanks (joinTokens) give `line` back as it is.
bool tokenizeLine(std::wstring_view line, TokenizeOptions options, std::vector<tstring>& tokens);

// The same tokens as views into `line`, replacing the content of `tokens`: for callers that
// split many lines and keep no token (the script converter).
void tokenizeLineViews(std::wstring_view line, TokenizeOptions options, std::vector<std::wstring_view>& tokens);

// The tokens of a command line as the line's expansion will make them, as views into `line`
// as the script wrote it: those of tokenizeLineViews, but a {{...}} group or a (...) group
// outside quotes that holds blanks is one token with the blanks it holds, as its value will be.
void tokenizeKeepingGroups(std::wstring_view line, std::vector<std::wstring_view>& tokens);

}  // namespace tdl::NHelper
