#include "88.Managers/ParserMgr/Parser/BraceTokens.h"

#include "88.Managers/VarParserMgr/BraceGroups.h"
#include "89.Misc/HelperLineTokens.h"

namespace tdl {

namespace {

// Stands for a group's value while the shape is worked out: any character the tokenizer
// keeps inside a token would do.
constexpr wchar_t kValueStandIn = L'v';

}  // namespace

std::optional<BraceTokens> BraceTokens::Of(std::wstring_view text, const BraceGroups& groups) {
    if (!groups.Changes()) return std::nullopt;
    // The text with one stand-in character for each group, and where those stand.
    tstring probe;
    std::vector<std::size_t> standIns;
    BraceTokens shape;
    std::size_t literal = 0;
    for (const BraceGroups::Piece& piece : groups.Pieces()) {
        switch (piece.kind) {
            case BraceGroups::Kind::literal:
                probe.append(text.substr(piece.start, piece.length));
                literal += piece.length;
                break;
            case BraceGroups::Kind::group:
                standIns.push_back(probe.size());
                probe += kValueStandIn;
                shape._literalBefore.push_back(literal);
                literal = 0;
                break;
            case BraceGroups::Kind::nested: return std::nullopt;
        }
    }
    if (standIns.empty()) return std::nullopt;
    shape._literalAfter = literal;

    std::vector<std::wstring_view> views;
    NHelper::tokenizeLineViews(probe, {}, views);
    std::size_t next = 0;  // the first stand-in not yet met
    for (const std::wstring_view view : views) {
        const auto begin = static_cast<std::size_t>(view.data() - probe.data());
        if (next < standIns.size() && standIns[next] < begin + view.size()) {
            if (standIns[next] != begin || view.size() != 1) return std::nullopt;
            shape._tokens.push_back({tstring(), true});
            ++next;
        } else {
            shape._tokens.push_back({tstring(view), false});
        }
    }
    // A group after a comment mark is dropped with the comment.
    if (next != standIns.size()) return std::nullopt;
    std::vector<tstring> tokens;
    shape._rejoins = NHelper::tokenizeLine(probe, {}, tokens);
    return shape;
}

bool BraceTokens::Split(std::wstring_view expanded, std::vector<tstring>& tokens) const {
    tokens.resize(_tokens.size());
    std::size_t at = 0;  // where the next group's value starts, once its literal text is passed
    std::size_t group = 0;
    for (std::size_t i = 0; i < _tokens.size(); ++i) {
        const Token& token = _tokens[i];
        if (!token.group) {
            tokens[i].assign(token.literal);
            continue;
        }
        at += _literalBefore[group++];
        if (at >= expanded.size()) return false;
        // A stand-alone group is followed by a blank or the end, so its value ends at the
        // first blank: one inside the value shows as characters left over at the end.
        const std::size_t start = at;
        while (at < expanded.size() && !NHelper::isTokenBlank(expanded[at])) {
            if (expanded[at] == L'"') return false;
            ++at;
        }
        const std::size_t size = at - start;
        if (size == 0 || (size >= 2 && expanded[start] == L'/' && expanded[start + 1] == L'/')) return false;
        // Appended to the cleared text: assigning over it weighs more for a few characters.
        tokens[i].clear();
        tokens[i].append(expanded.data() + start, size);
    }
    return at + _literalAfter == expanded.size();
}

}  // namespace tdl
