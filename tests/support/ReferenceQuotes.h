#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tdl::test {

// The messages the authors' documents quote. In docs/commands.md and docs/authoring.md a
// text in double quotes outside code (code spans, code blocks, HTML tags) is a message the
// engine prints, as the log shows it or a part of it; a line break inside a quote reads as
// one blank. Where the message holds a value the quote writes a hole: "…" or "...", a name
// in braces ("{path}", "{}") or in angle brackets ("<path>"). Everything else an author
// would read in quotes (titles, values of settings, script text) is written otherwise.
struct QuotedMessage {
    std::string text;   // UTF-8, holes as written
    std::string entry;  // the `### `name`` heading's name, else the nearest heading's text
    int line = 0;       // where the quote starts
};

// A text of the documents as one line: each line break, with the indentation after it, is one
// blank (a quote's text, or a sentence the documents wrap).
std::string OneLine(std::string_view text);

// The quotes of a Markdown file, in the order they stand; none when it cannot be read.
std::vector<QuotedMessage> ReadQuotedMessages(const std::string& path);

// The quotes of one entry (as QuotedMessage::entry names it).
std::vector<QuotedMessage> QuotesOfEntry(const std::vector<QuotedMessage>& quotes, std::string_view entry);

// The texts of a quote between its holes, in order, the empty ones left out.
std::vector<std::string> QuotePieces(std::string_view quote);

// Whether the quoted text stands somewhere in a line the log printed: its pieces in order,
// each hole standing for any text.
bool QuoteMatchesText(std::string_view quote, std::string_view text);

}  // namespace tdl::test
