#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/MessageFormats.h"
#include "support/ReferenceQuotes.h"
#include "support/SourceStrings.h"

// The authors' documents quote the engine's messages so that an author can look for them in
// the log: every text in double quotes there is one (support/ReferenceQuotes.h gives the
// rule). Each must be a text the engine can print, that is, one of the string literals of
// Code/ can hold it: the quote's holes ("…") stand for any text, the literal's format
// fields for any one word. A failure names the file, line and entry of each quote to put
// right, the way the command-table test names its entries.

namespace tdl {
namespace {

const std::string kSourceDir = TDL_SOURCE_DIR;
constexpr const char* kDocuments[] = {"docs/commands.md", "docs/authoring.md"};

TEST(QuotedMessagesTest, TheRuleForAQuoteAndAMessage) {
    struct Case {
        const char* name;
        const char* quote;
        const char* format;
        bool matches;
    };
    const Case cases[] = {
        {"a quote of the whole message", "movement cannot be 0", "movement cannot be 0", true},
        {"a quote of a part", "unmatched line", "unmatched line: '{}'", true},
        {"a hole for a field", "failed to load: '…'", "failed to load: '{}'", true},
        {"a hole for text", "(warning) … does not exist", "(warning) var: '{}' does not exist", true},
        {"holes written as ... and {name}", "image too large: {path} (...)", "image too large: {} ({}x{})", true},
        {"a value for a field", "cannot create more than 12 lights", "cannot create more than {} lights", true},
        {"an empty value for a field", "no textbox exists with name: ''", "no textbox exists with name: '{}'", true},
        {"a value far into a long message", "… cannot display line (curUseTextbox: 'box')",
         "no textbox exists with name: '{}'. cannot display line (curUseTextbox: '{}')", true},
        {"a field takes no blank", "cannot create more than twelve or so lights", "cannot create more than {} lights",
         false},
        {"another word", "texture does not exist: '…'", "failed to load: '{}'", false},
        {"the pieces out of order", "b … a", "a {} b", false},
        {"text past the message's end", "failed to load: '…' twice", "failed to load: '{}'", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(test::MessageFormats({c.format}).CanPrint(c.quote), c.matches) << c.name;
    }
    EXPECT_TRUE(test::QuoteMatchesText("failed to load: '…'", "failed to load: 'Images/a b.png'"));
    // A log line has no fields: its braces are text.
    EXPECT_FALSE(test::QuoteMatchesText("cannot create more than 12 lights", "cannot create more than {} lights"));
}

TEST(QuotedMessagesTest, EveryQuotedMessageIsOneTheEngineCanPrint) {
    const std::vector<std::string> literals = test::StringLiteralsUnder(kSourceDir + "/Code");
    ASSERT_FALSE(literals.empty()) << "no string literal under " << kSourceDir << "/Code";
    const test::MessageFormats engine(literals);
    std::string unknown;
    for (const std::string document : kDocuments) {
        const std::vector<test::QuotedMessage> quotes = test::ReadQuotedMessages(kSourceDir + "/" + document);
        EXPECT_FALSE(quotes.empty()) << "no quote read from " << document;
        for (const test::QuotedMessage& quote : quotes) {
            if (!engine.CanPrint(quote.text)) {
                unknown += "\n" + document + " line " + std::to_string(quote.line) + ", " + quote.entry + ": \"" +
                           quote.text + "\"";
            }
        }
    }
    EXPECT_TRUE(unknown.empty())
        << "quotes of messages the engine has no text for; quote what the log says (a hole such as … for a value), "
           "and write what is no message without double quotes:"
        << unknown;
}

}  // namespace
}  // namespace tdl
