#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "88.Managers/ParserMgr/Parser/BraceTokens.h"
#include "88.Managers/VarParserMgr/BraceGroups.h"
#include "90.Utility/tstring.h"

namespace tdl {

class SyntaxCommands;

// The commands of the lines a parser reads, split once per line text: loops and repeated
// lines bring the same texts again and again. The key is the line as its commands see it,
// after comments and line macros, so a macro defined between two readings of a line makes
// another key. A form holds nothing that variables decide: braces and parentheses are
// expanded at every reading, only where the braces stand is kept. The parser drops its forms
// with its script text.
class LineForms {
public:
    struct Command {
        tstring text;            // as split from the line, a sync mark included
        bool asWritten = false;  // a lua or condition-chain command: tokenised without expansion
        // A command that keeps a command line to run later as the script wrote it: where that
        // line starts in the text without its sync mark. The line expands only the text
        // before it, its head; the whole text is the head of any other command.
        std::size_t keptAt = std::wstring_view::npos;
        std::vector<tstring> keptTokens;
        bool plain = false;  // no brace in the head: expanding its braces gives it back as it is
        // One parenthesised expression, blanks around it aside: being evaluated is its work.
        bool expression = false;
        // The tokens of the head, when it is as written or plain, and whether joining them
        // with single blanks gives the head back.
        std::vector<tstring> tokens;
        bool rejoins = false;
        // Where the braces of the head stand, in a kept form of a command with braces.
        std::optional<BraceGroups> braces;
        // How the expanded text splits into tokens, where every group stands alone.
        std::optional<BraceTokens> shape;
    };
    using Form = std::vector<Command>;

    // The form of `line`, kept for the next reading of the same text (up to kLongestKept
    // characters).
    std::shared_ptr<const Form> Get(const tstring& line, const SyntaxCommands& syntax);
    // The form of `line`, made anew; `keep` for a form kept for later readings.
    static Form Make(const tstring& line, const SyntaxCommands& syntax, bool keep);
    // The form of the commands `pieces`, split from a line already, made anew.
    static Form Make(std::vector<tstring> pieces, const SyntaxCommands& syntax);
    void Clear() { _forms.clear(); }

    // Whether parsers keep forms at all; without, every line is split at every reading.
    static void SetCaching(bool on);
    static bool Caching();

    // The text of `command` that the line expands, `text` its text without the sync mark.
    static std::wstring_view Head(const Command& command, std::wstring_view text) {
        return command.keptAt == std::wstring_view::npos ? text : KeptHead(text.substr(0, command.keptAt));
    }

    // Opens with "(" and closes with ")".
    static bool IsParenthesised(std::wstring_view text) {
        return !text.empty() && text.front() == L'(' && text.back() == L')';
    }

private:
    // The text before a kept command line, without the blanks at its end.
    static std::wstring_view KeptHead(std::wstring_view text);

    // A script has seldom more distinct lines than this between two loads; past it the
    // forms start again.
    static constexpr std::size_t kLimit = 1024;
    // A longer line is split at every reading and not kept: its key would be one more copy
    // of a long text, and long lines are seldom read twice.
    static constexpr std::size_t kLongestKept = 4096;

    std::unordered_map<tstring, std::shared_ptr<const Form>> _forms;
};

}  // namespace tdl
