/*
 * Collects the string literals of a source tree without a real C++ parser. StringLiteralsUnter
 * walks the folder and gives each matching file to a fresh LiteralReader, which scans it once from
 * left to right. Literals that follow each other gather in `_pending`; the first token of another
 * kind flushes them into the set as one text. The set is shared by all files, so it drops
 * duplicates and sorts the result.
 */
#include "support/SourceStrings.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

namespace tdl::test {

namespace {

// The cast matters for UTF-8 sources: std::isalnum is undefined for the negative values a signed
// char can hold.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

bool IsEncodingPrefix(std::string_view word) { return word == "L" || word == "u8" || word == "u" || word == "U"; }

// Reads the literals of one source text. Comments, character literals and numbers (whose
// digit separators look like quotes) are stepped over; what stands between two literals
// decides whether they are one.
class LiteralReader {
public:
    explicit LiteralReader(std::string_view source) : _source(source) {}

    void ReadInto(std::set<std::string>& literals) {
        while (_at < _source.size()) {
            if (Comment()) continue;
            if (std::optional<std::string> literal = StringLiteral()) {
                _pending = _pending.value_or("") + *literal;
                continue;
            }
            const char c = _source[_at];
            // Anything but white space ends a run of literals: "a" "b" is one text, "a", "b" are
            // two.
            if (!std::isspace(static_cast<unsigned char>(c))) Flush(literals);
            if (c == '\'') {
                // Stepped over as a unit, its text dropped, so that '"' does not open a string.
                SkipQuoted('\'');
            } else if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
                while (_at < _source.size() && (IsWordChar(_source[_at]) || _source[_at] == '\'')) ++_at;
            } else if (IsWordChar(c)) {
                const std::size_t start = _at;
                while (_at < _source.size() && IsWordChar(_source[_at])) ++_at;
                // An encoding prefix before a character literal: L'"' is no string.
                if (_at < _source.size() && _source[_at] == '\'' &&
                    IsEncodingPrefix(_source.substr(start, _at - start)))
                    SkipQuoted('\'');
            } else {
                ++_at;
            }
        }
        // A literal at the very end of the text has no token after it to flush it.
        Flush(literals);
    }

private:
    bool Comment() {
        const std::string_view rest = _source.substr(_at);
        if (rest.starts_with("//")) {
            // Stops on the newline, which then counts as white space; with no newline left, find
            // gives npos and min turns that into the end.
            _at = std::min(_source.size(), _source.find('\n', _at));
            return true;
        }
        if (rest.starts_with("/*")) {
            const std::size_t end = _source.find("*/", _at + 2);
            _at = end == std::string_view::npos ? _source.size() : end + 2;
            return true;
        }
        return false;
    }

    // A string literal starting here, with its encoding prefix; the reader moves past it.
    std::optional<std::string> StringLiteral() {
        // Looks at most three characters ahead, the length of the longest prefix, u8R. A longer
        // word fails the quote test here and is skipped whole by ReadInto.
        std::size_t quote = _at;
        while (quote < _source.size() && IsWordChar(_source[quote]) && quote - _at < 3) ++quote;
        if (quote >= _source.size() || _source[quote] != '"') return std::nullopt;
        const std::string_view prefix = _source.substr(_at, quote - _at);
        if (prefix.empty() || IsEncodingPrefix(prefix)) {
            _at = quote;
            return SkipQuoted('"');
        }
        if (prefix == "R" || prefix == "LR" || prefix == "u8R" || prefix == "uR" || prefix == "UR") {
            const std::size_t open = _source.find('(', quote);
            // The closing mark repeats the delimiter: for R"x(a)b)x" it is )x", so the inner )
            // does not end the text and a)b is returned.
            const std::string close = ")" + std::string(_source.substr(quote + 1, open - quote - 1)) + "\"";
            const std::size_t end = _source.find(close, open);
            std::string text(_source.substr(open + 1, end - open - 1));
            _at = end + close.size();
            return text;
        }
        return std::nullopt;
    }

    // The text of a quoted literal starting here, escapes decoded.
    std::string SkipQuoted(char quote) {
        std::string text;
        ++_at;
        while (_at < _source.size() && _source[_at] != quote) {
            if (_source[_at] == '\\' && _at + 1 < _source.size()) {
                const char escaped = _source[_at + 1];
                // Only n, t and 0 are translated; another escaped character stands for itself,
                // which covers quotes and backslashes.
                text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped == '0' ? '\0' : escaped;
                _at += 2;
            } else {
                text += _source[_at++];
            }
        }
        ++_at;
        return text;
    }

    void Flush(std::set<std::string>& literals) {
        // An empty literal counts as pending too, so "" puts an empty text into the set.
        if (_pending) literals.insert(std::move(*_pending));
        _pending.reset();
    }

    std::string_view _source;
    std::size_t _at = 0;
    std::optional<std::string> _pending;  // the literals joined so far
};

}  // namespace

std::vector<std::string> StringLiteralsUnder(const std::string& folder) {
    std::set<std::string> literals;
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string extension = file.path().extension().string();
        if (!file.is_regular_file() || (extension != ".cpp" && extension != ".h" && extension != ".def")) continue;
        std::ifstream in(file.path(), std::ios::binary);
        std::ostringstream source;
        source << in.rdbuf();
        // A new reader for each file keeps the last literal of one from joining the first of the
        // next.
        LiteralReader(source.str()).ReadInto(literals);
    }
    return {literals.begin(), literals.end()};
}

}  // namespace tdl::test
