#include "support/ReferenceQuotes.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>

namespace tdl::test {

namespace {

std::string_view TrimmedLeft(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

// The lines of text between blank lines, headings and code, joined by line breaks, with
// the line number each of them has in the file.
struct Paragraph {
    std::string text;
    std::vector<std::size_t> lineStarts;  // offsets in `text`
    int firstLine = 0;

    int LineAt(std::size_t offset) const {
        const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
        return firstLine + static_cast<int>(after - lineStarts.begin()) - 1;
    }
};

// Blanks out what is code or markup rather than text: code spans (which may run over a
// line break) and HTML tags with attributes (the anchors before the groups).
std::string WithoutCode(std::string text) {
    static const std::regex tag(R"(<[a-z]+ [^>\n]*>|</[a-z]+>)");
    for (std::sregex_iterator it(text.begin(), text.end(), tag), end; it != end; ++it)
        std::fill_n(text.begin() + it->position(), it->length(), ' ');
    for (std::size_t open = text.find('`'); open != std::string::npos; open = text.find('`', open)) {
        const std::size_t close = text.find('`', open + 1);
        if (close == std::string::npos) break;
        std::fill(text.begin() + static_cast<std::ptrdiff_t>(open),
                  text.begin() + static_cast<std::ptrdiff_t>(close) + 1, ' ');
        open = close + 1;
    }
    return text;
}

void TakeQuotes(const Paragraph& paragraph, const std::string& entry, std::vector<QuotedMessage>& quotes) {
    const std::string text = WithoutCode(paragraph.text);
    for (std::size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open)) {
        const std::size_t close = text.find('"', open + 1);
        // An unclosed quote runs to the paragraph's end, where a reader sees it end too.
        const std::size_t end = close == std::string::npos ? text.size() : close;
        quotes.push_back(
            {OneLine(std::string_view(text).substr(open + 1, end - open - 1)), entry, paragraph.LineAt(open)});
        if (close == std::string::npos) break;
        open = close + 1;
    }
}

// A heading's entry name: the name in backticks of a `### `name`` heading, else its text.
std::string HeadingName(std::string_view line) {
    line.remove_prefix(line.find(' ') + 1);
    if (line.size() > 2 && line.front() == '`' && line.back() == '`')
        return std::string(line.substr(1, line.size() - 2));
    return std::string(line);
}

// The length of the hole at the start of `text`: "…", "...", "{name}" or "<name>"; 0 for none.
std::size_t HoleAt(std::string_view text) {
    if (text.starts_with("…")) return std::string_view("…").size();
    if (text.starts_with("...")) return 3;
    if (text.empty() || (text.front() != '{' && text.front() != '<')) return 0;
    const char close = text.front() == '{' ? '}' : '>';
    std::size_t end = 1;
    while (end < text.size() && (std::isalpha(static_cast<unsigned char>(text[end])) != 0 || text[end] == '_')) ++end;
    const bool named = close == '}' || end > 1;
    return named && end < text.size() && text[end] == close ? end + 1 : 0;
}

}  // namespace

std::string OneLine(std::string_view text) {
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') {
            line += text[i];
            continue;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        line += ' ';
        while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
    }
    return line;
}

std::vector<std::string> QuotePieces(std::string_view quote) {
    std::vector<std::string> pieces(1);
    while (!quote.empty()) {
        if (const std::size_t hole = HoleAt(quote)) {
            pieces.emplace_back();
            quote.remove_prefix(hole);
        } else {
            pieces.back() += quote.front();
            quote.remove_prefix(1);
        }
    }
    std::erase(pieces, std::string());
    return pieces;
}

std::vector<QuotedMessage> ReadQuotedMessages(const std::string& path) {
    std::ifstream in(path);
    std::vector<QuotedMessage> quotes;
    std::string entry;
    Paragraph paragraph;
    auto flush = [&] {
        if (!paragraph.text.empty()) TakeQuotes(paragraph, entry, quotes);
        paragraph = Paragraph{};
    };
    bool inFence = false;
    bool afterBlankOrCode = true;  // where an indented line starts a code block
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const bool fence = TrimmedLeft(line).starts_with("```");
        const bool indentedCode = !inFence && afterBlankOrCode && line.starts_with("    ");
        if (fence || inFence || indentedCode || line.empty() || line.starts_with("#")) flush();
        if (fence) inFence = !inFence;
        afterBlankOrCode = line.empty() || indentedCode || fence || inFence;
        if (fence || inFence || indentedCode || line.empty()) continue;
        if (line.starts_with("#")) {
            entry = HeadingName(line);
            continue;
        }
        if (paragraph.text.empty())
            paragraph.firstLine = number;
        else
            paragraph.text += '\n';
        paragraph.lineStarts.push_back(paragraph.text.size());
        paragraph.text += line;
    }
    flush();
    return quotes;
}

std::vector<QuotedMessage> QuotesOfEntry(const std::vector<QuotedMessage>& quotes, std::string_view entry) {
    std::vector<QuotedMessage> found;
    for (const QuotedMessage& quote : quotes)
        if (quote.entry == entry) found.push_back(quote);
    return found;
}

bool QuoteMatchesText(std::string_view quote, std::string_view text) {
    std::size_t at = 0;
    for (const std::string& piece : QuotePieces(quote)) {
        at = text.find(piece, at);
        if (at == std::string_view::npos) return false;
        at += piece.size();
    }
    return true;
}

}  // namespace tdl::test
