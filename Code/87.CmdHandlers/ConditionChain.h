#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "88.Managers/CommandMgr/ParseType.h"
#include "90.Utility/tstring.h"

namespace tdl::NCommands {

// The tokens a one-line chain ("if a ... else if b ... else if c ...") reads its links from.
// A link is the line its else part would run as a nested line, and it is read as that line:
// of that line's parse type, and rewritten at its start by the line macros anchored there.
// The line macros rewrote the rest of every link with the line, so the tokens of the whole
// line serve every link, and a rewritten start replaces the few tokens it covers: the
// chain's cost grows with its length only.
class ConditionChain {
public:
    // The chain of the line `line` (its tokens unexpanded) of parse type `type`, whose links
    // and the parts they run may grow by `macroRoom` together.
    ConditionChain(const tstring& line, ParseType type, std::size_t macroRoom);

    // Whether `word` names the if command: an else part starting so is the next link.
    static bool IsLinkWord(const tstring& word);

    const std::vector<tstring>& Tokens() const { return _raw; }
    ParseType Type() const { return _type; }
    std::size_t MacroRoom() const { return _macroRoom; }

    // Moves the chain on to the link that starts at token `from`. Nothing when the chain goes
    // on reading the link from Tokens(), at `from` (which may move); else the text of a link
    // that is no if command of its own any more (the line macros made it another command, or
    // a command macro stands for its if), to be run as the nested line it is: the line macros
    // have tried its start.
    std::optional<tstring> EnterLink(std::size_t& from);

private:
    // Where the link that starts at token `from` starts in `_text`: its text is the end of it.
    std::size_t LinkStart(std::size_t from);
    // The link at `from` as the line macros rewrote its start: its text is `_text` from `at`
    // on, as it was from `end` on. The tokens after the rewritten start stay; the head's take
    // the places of those it covers, and `from` moves to the first of them.
    std::optional<tstring> ReadRewrittenLink(std::size_t& from, std::size_t at, std::size_t end);
    // Reads the chain on from the link `text`, anew.
    void ReadLinkFrom(const tstring& text);
    // Notes the "|" of the tokens from `from` to `to`, which took a rewritten start: a link
    // before a "|" is a line of another source.
    void NotePipes(std::size_t from, std::size_t to);

    std::vector<tstring> _raw;
    // The parse type of the line the link being read is.
    ParseType _type;
    std::size_t _macroRoom;
    // The tokens before this index hold every "|" of `_raw`; worked out at the first link.
    std::optional<std::size_t> _pipesEnd;
    // Whether a line macro anchored at a line's start is in effect; asked at the first link.
    std::optional<bool> _startMacros;
    // `_raw` joined with single blanks, and where each token starts in it, valid from token
    // `_textFrom` on; made at the first link the macros may rewrite. The rewritten starts of
    // links are written over the text before them, which has been read: the text keeps its
    // end, and grows at its front by `_front` where that text was too short for them.
    tstring _text;
    std::vector<std::size_t> _starts;
    std::size_t _textFrom = 0;
    std::size_t _front = 0;
};

}  // namespace tdl::NCommands
