#include "88.Managers/VarParserMgr/VarParser/CompiledExpression.h"

#include <utility>

namespace tdl::Calc {

namespace {

bool IsOperandType(TokenType t) {
    switch (t) {
        case TokenType::INTEGER:
        case TokenType::FLOAT:
        case TokenType::STRING:
        case TokenType::IDENTIFIER:
        case TokenType::BTRUE:
        case TokenType::BFALSE:
        case TokenType::UNDEFINED: return true;
        default: return false;
    }
}

}  // namespace

// Reads the tokens front to back, the way the evaluator meets them, and gives up at the
// first token that would not have its plain meaning there.
class CompiledExpression::Reader {
public:
    Reader(const std::vector<std::shared_ptr<Token>>& tokens, CompiledExpression& out) : _tokens(tokens), _out(out) {}

    // The level from the current token to its closing ")" (a group or a call) or to the
    // end of the list (the whole expression).
    std::optional<std::uint32_t> ReadLevel(bool call, bool closed) {
        const auto id = static_cast<std::uint32_t>(_out._levels.size());
        _out._levels.emplace_back();
        Level level;
        level.call = call;
        if (call && !AtEnd() && Next() == TokenType::RPAREN) {
            ++_pos;
            _out._levels[id] = std::move(level);
            return id;
        }
        Chain chain;
        std::optional<TokenType> op;
        for (;;) {
            Link link;
            link.op = op;
            if (!AtEnd() && IsPrefixCandidate(Next())) {
                link.prefix = PrefixOf(Next());
                ++_pos;
            }
            const std::optional<std::uint32_t> item = ReadPostfix();
            if (!item) return std::nullopt;
            link.item = *item;
            if (const Item& read = _out._items[*item]; read.kind == ItemKind::Operand) {
                link.operand = read.token;
            } else {
                chain.worked = true;
            }
            chain.links.push_back(link);
            if (AtEnd()) {
                if (closed) return std::nullopt;
                break;
            }
            const TokenType next = Next();
            ++_pos;
            if (next == TokenType::RPAREN && closed) break;
            if (next == TokenType::COMMA && call) {
                level.chains.push_back(std::move(chain));
                chain = Chain();
                op.reset();
            } else if (next == TokenType::AND) {
                // Inside a call a "&&" has the evaluator call the function at once.
                if (call) return std::nullopt;
                level.chains.push_back(std::move(chain));
                chain = Chain();
                op = next;
            } else if (IsOperator(next)) {
                op = next;
            } else {
                return std::nullopt;
            }
        }
        level.chains.push_back(std::move(chain));
        _out._levels[id] = std::move(level);
        return id;
    }

    bool AtEnd() const { return _pos >= _tokens.size(); }

private:
    TokenType Next() const { return _tokens[_pos] ? _tokens[_pos]->type : TokenType::INVALID; }

    std::uint32_t Add(Item item) {
        _out._items.push_back(item);
        return static_cast<std::uint32_t>(_out._items.size() - 1);
    }

    // An operand, group or call, with the indexes that follow it.
    std::optional<std::uint32_t> ReadPostfix() {
        std::optional<std::uint32_t> item = ReadPrimary();
        while (item && !AtEnd() && Next() == TokenType::LBRACKET) {
            ++_pos;
            const std::optional<std::uint32_t> inside = ReadPostfix();
            if (!inside || AtEnd() || Next() != TokenType::RBRACKET) return std::nullopt;
            ++_pos;
            Item index;
            index.kind = ItemKind::Index;
            index.base = *item;
            index.index = *inside;
            item = Add(index);
        }
        return item;
    }

    std::optional<std::uint32_t> ReadPrimary() {
        if (AtEnd()) return std::nullopt;
        const TokenType type = Next();
        Item item;
        item.token = static_cast<std::uint32_t>(_pos);
        ++_pos;
        if (type == TokenType::LPAREN) {
            item.kind = ItemKind::Group;
        } else if (type == TokenType::IDENTIFIER && !AtEnd() && Next() == TokenType::LPAREN) {
            item.kind = ItemKind::Call;
            ++_pos;
        } else {
            return IsOperandType(type) ? std::optional<std::uint32_t>(Add(item)) : std::nullopt;
        }
        const std::optional<std::uint32_t> level = ReadLevel(item.kind == ItemKind::Call, true);
        if (!level) return std::nullopt;
        item.level = *level;
        return Add(item);
    }

    const std::vector<std::shared_ptr<Token>>& _tokens;
    CompiledExpression& _out;
    std::size_t _pos = 0;
};

std::optional<CompiledExpression> CompiledExpression::Compile(const std::vector<std::shared_ptr<Token>>& tokens) {
    CompiledExpression out;
    Reader reader(tokens, out);
    if (tokens.empty() || !reader.ReadLevel(false, false) || !reader.AtEnd()) return std::nullopt;
    return out;
}

}  // namespace tdl::Calc
