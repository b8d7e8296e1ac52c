#include "89.Misc/HelperLineTokens.h"

#include "89.Misc/TokenGroups.h"

namespace tdl::NHelper {

std::vector<tstring> tokenizeLine(const tstring& line, TokenizeOptions options) {
    std::vector<tstring> tokens;
    tokenizeLine(line, options, tokens);
    return tokens;
}

bool tokenizeLine(std::wstring_view line, TokenizeOptions options, std::vector<tstring>& tokens) {
    // Every script line comes through here: the views' room is kept from line to line.
    thread_local std::vector<std::wstring_view> views;
    tokenizeLineViews(line, options, views);
    tokens.resize(views.size());
    // Where the tokens so far, joined with single blanks, end in `line` while they give it back.
    std::size_t joinedEnd = 0;
    bool rejoins = true;
    for (std::size_t i = 0; i < views.size(); ++i) {
        const std::wstring_view token = views[i];
        const auto at = static_cast<std::size_t>(token.data() - line.data());
        rejoins = rejoins && (i == 0 ? at == 0 : at == joinedEnd + 1 && line[joinedEnd] == L' ');
        joinedEnd = at + token.size();
        tokens[i].assign(token);
    }
    return rejoins && joinedEnd == line.size();
}

void tokenizeLineViews(std::wstring_view line, TokenizeOptions options, std::vector<std::wstring_view>& tokens) {
    tokens.clear();
    const std::size_t n = line.size();
    std::size_t begin = 0;  // start of the pending token
    bool inQuote = false;

    // One step past the last character stands for the end of the line, which ends the
    // pending token like a blank does (an unclosed quote then runs to the end).
    for (std::size_t i = 0; i <= n; ++i) {
        if (inQuote && i < n) {
            if (line[i] == L'"' && line[i - 1] != L'\\') {
                inQuote = false;
                if (options.split_quotes) {
                    tokens.push_back(line.substr(begin, i + 1 - begin));
                    begin = i + 1;
                }
            }
            continue;
        }
        if (i < n && !isTokenBlank(line[i])) {
            if (line[i] == L'"') {
                inQuote = true;
                if (options.split_quotes) {
                    if (begin < i) tokens.push_back(line.substr(begin, i - begin));
                    begin = i;
                }
            }
            continue;
        }
        if (begin < i) {
            if (i - begin >= 2 && line[begin] == L'/' && line[begin + 1] == L'/') {
                if (options.keep_comment) tokens.push_back(line.substr(begin));
                return;
            }
            tokens.push_back(line.substr(begin, i - begin));
        }
        begin = i + 1;
    }
}

void tokenizeKeepingGroups(std::wstring_view line, std::vector<std::wstring_view>& tokens) {
    std::vector<std::wstring_view> pieces;
    tokenizeLineViews(line, {}, pieces);
    tokens.clear();
    TokenGroups groups;
    for (const std::wstring_view piece : pieces) {
        if (groups.Open()) {
            const std::wstring_view& last = tokens.back();
            tokens.back() =
                std::wstring_view(last.data(), static_cast<std::size_t>(piece.data() - last.data()) + piece.size());
        } else {
            tokens.push_back(piece);
        }
        groups.Read(piece);
    }
}

}  // namespace tdl::NHelper
