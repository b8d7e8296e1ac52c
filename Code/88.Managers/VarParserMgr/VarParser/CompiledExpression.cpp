#include "88.Managers/VarParserMgr/VarParser/CompiledExpression.h"

#include <limits>
#include <utility>

#include "88.Managers/VarParserMgr/VarParserMgr.h"

namespace tdl::Calc {

namespace {

using Step = CompiledExpression::Step;
using Code = CompiledExpression::Code;
using Source = CompiledExpression::Source;
using Tokens = std::vector<std::shared_ptr<Token>>;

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

// The shape of the list as it is read, before it is written out as steps.
enum class ItemKind : std::uint8_t { Operand, Group, Call, Index };

// An operand, a group (level), a call (name token and level) or an index (the item
// indexed and the item inside the brackets).
struct Item {
    ItemKind kind = ItemKind::Operand;
    std::uint32_t token = 0;
    std::uint32_t level = 0;
    std::uint32_t base = 0;
    std::uint32_t index = 0;
};

// An item with the operator that joins it to what stands before it (none for the first of
// a chain) and its prefix operator, if any.
struct Link {
    std::optional<TokenType> op;
    std::optional<TokenType> prefix;
    std::uint32_t item = 0;
};

// Items joined by operators.
using Chain = std::vector<Link>;

// Chains joined by "&&": each later chain starts with that operator.
using Clause = std::vector<Chain>;

// A group is one clause; a call's clauses are its arguments.
struct Level {
    bool call = false;
    std::vector<Clause> clauses;
};

struct Shape {
    std::vector<Level> levels;
    std::vector<Item> items;
};

// Reads the tokens front to back, the way the evaluator meets them, and gives up at the
// first token that would not have its plain meaning there.
class Reader {
public:
    Reader(const Tokens& tokens, Shape& out) : _tokens(tokens), _out(out) {}

    // The level from the current token to its closing ")" (a group or a call) or to the
    // end of the list (the whole expression).
    std::optional<std::uint32_t> ReadLevel(bool call, bool closed) {
        const auto id = static_cast<std::uint32_t>(_out.levels.size());
        _out.levels.emplace_back();
        Level level;
        level.call = call;
        if (call && !AtEnd() && Next() == TokenType::RPAREN) {
            ++_pos;
            _out.levels[id] = std::move(level);
            return id;
        }
        Clause clause;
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
            chain.push_back(link);
            if (AtEnd()) {
                if (closed) return std::nullopt;
                break;
            }
            const TokenType next = Next();
            ++_pos;
            if (next == TokenType::RPAREN && closed) break;
            if (next == TokenType::COMMA && call) {
                clause.push_back(std::move(chain));
                level.clauses.push_back(std::move(clause));
                clause = Clause();
                chain = Chain();
                op.reset();
            } else if (next == TokenType::AND) {
                clause.push_back(std::move(chain));
                chain = Chain();
                op = next;
            } else if (IsOperator(next)) {
                op = next;
            } else {
                return std::nullopt;
            }
        }
        clause.push_back(std::move(chain));
        level.clauses.push_back(std::move(clause));
        _out.levels[id] = std::move(level);
        return id;
    }

    bool AtEnd() const { return _pos >= _tokens.size(); }

private:
    TokenType Next() const { return _tokens[_pos] ? _tokens[_pos]->type : TokenType::INVALID; }

    std::uint32_t Add(Item item) {
        _out.items.push_back(item);
        return static_cast<std::uint32_t>(_out.items.size() - 1);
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

    const Tokens& _tokens;
    Shape& _out;
    std::size_t _pos = 0;
};

// Writes a read shape out as steps, in the order the evaluator takes them, giving each
// worked-out value a register of its own.
class Writer {
public:
    Writer(const Tokens& tokens, const Shape& shape, std::vector<Step>& steps)
        : _tokens(tokens), _shape(shape), _steps(steps) {}

    void WriteLevel(const Level& level, std::uint16_t target) {
        const Clause& clause = level.clauses.front();
        std::vector<Step> operands = WorkOutClause(clause, target);
        WriteLinks(clause.back(), operands, target, clause.size() > 1);
    }

    // The registers written, or none when a register or an argument count is more than a
    // step can name.
    std::optional<std::uint16_t> Registers() const {
        if (!_fits || _registers > kMost) return std::nullopt;
        return static_cast<std::uint16_t>(_registers);
    }

private:
    std::uint16_t NewRegister() { return static_cast<std::uint16_t>(_registers++); }

    // Where an item that is an operand of the list is taken from.
    Step OperandAt(std::uint32_t token) const {
        Step step;
        step.source = _tokens[token]->type == TokenType::IDENTIFIER ? Source::Name : Source::Literal;
        step.from = token;
        return step;
    }

    // Works out a chain's groups, calls and indexes, a first one into `head` (the chain's
    // own register when it starts the chain's value), and answers where each link's operand
    // is taken from. A false AndTest at `test` skips the working out of the first link.
    std::vector<Step> WorkOut(const Chain& chain, std::optional<std::uint16_t> head,
                              std::optional<std::size_t> test = std::nullopt) {
        std::vector<Step> operands;
        for (std::size_t k = 0; k < chain.size(); ++k) {
            const Item& item = _shape.items[chain[k].item];
            if (item.kind == ItemKind::Operand) {
                operands.push_back(OperandAt(item.token));
            } else {
                const std::uint16_t into = k == 0 && head ? *head : NewRegister();
                WriteItem(item, into);
                Step step;
                step.source = Source::Register;
                step.from = into;
                operands.push_back(step);
            }
            if (k == 0 && test) _steps[*test].from = static_cast<std::uint32_t>(_steps.size());
        }
        return operands;
    }

    // Writes a clause into `target` up to its last chain, whose items it works out: the
    // links of the last chain are left to the caller (a call applies them once all its
    // arguments are worked out, as the evaluator does at its ")"), with the operands answered
    // here. Each chain after a "&&" is tested for first.
    std::vector<Step> WorkOutClause(const Clause& clause, std::uint16_t target) {
        for (std::size_t i = 0;; ++i) {
            const Chain& chain = clause[i];
            const bool continued = i > 0;
            std::optional<std::size_t> test;
            if (continued) {
                Step step;
                step.code = Code::AndTest;
                step.target = target;
                test = _steps.size();
                _steps.push_back(step);
            }
            std::vector<Step> operands = WorkOut(chain, continued ? std::nullopt : std::optional(target), test);
            if (i + 1 == clause.size()) return operands;
            WriteLinks(chain, operands, target, continued);
        }
    }

    // Applies the links of a chain, their operands worked out, into `target`: the first
    // starts the value unless the chain goes on from the chains before a "&&".
    void WriteLinks(const Chain& chain, std::vector<Step>& operands, std::uint16_t target, bool continued) {
        for (std::size_t k = 0; k < chain.size(); ++k) {
            Step& step = operands[k];
            const bool head = k == 0 && !continued;
            step.code = head ? Code::Head : (k == 0 ? Code::And : Code::Apply);
            step.target = target;
            if (head && step.source == Source::Register && step.from == target) step.source = Source::Here;
            if (chain[k].op) step.op = *chain[k].op;
            if (chain[k].prefix) {
                step.prefixed = true;
                step.prefix = *chain[k].prefix;
            }
            // A name's value alone may be referred to where its variable holds it; what an
            // operator makes is the evaluation's own.
            step.flag = head && chain.size() == 1 && step.source == Source::Name && !step.prefixed;
            if (head && step.source == Source::Here && !step.prefixed) step.code = Code::Resolve;
            _steps.push_back(step);
        }
    }

    void WriteItem(const Item& item, std::uint16_t target) {
        switch (item.kind) {
            case ItemKind::Group: WriteLevel(_shape.levels[item.level], target); return;
            case ItemKind::Call: WriteCall(_shape.levels[item.level], item.token, target); return;
            case ItemKind::Index: WriteIndex(item, target); return;
            case ItemKind::Operand: return;
        }
    }

    // An argument that is one link without a prefix is handed over as it stands: a literal
    // copied, a name read by the call, a worked-out value as it came.
    static bool StandsAlone(const Clause& clause) {
        return clause.size() == 1 && clause.front().size() == 1 && !clause.front().front().prefix;
    }

    void WriteCall(const Level& level, std::uint32_t name, std::uint16_t target) {
        // Every argument's groups, calls and indexes are worked out before any argument's
        // operands are read, save those on the left of a "&&", which decide first.
        std::vector<std::vector<Step>> operands;
        std::vector<std::uint16_t> registers;
        for (const Clause& clause : level.clauses) {
            if (StandsAlone(clause) && _shape.items[clause.front().front().item].kind == ItemKind::Operand) {
                registers.push_back(0);
                operands.push_back(WorkOut(clause.front(), std::nullopt));
            } else {
                registers.push_back(NewRegister());
                operands.push_back(WorkOutClause(clause, registers.back()));
            }
        }
        std::vector<Step> arguments;
        for (std::size_t k = 0; k < level.clauses.size(); ++k) {
            const Clause& clause = level.clauses[k];
            Step argument = operands[k].front();
            if (!StandsAlone(clause)) {
                WriteLinks(clause.back(), operands[k], registers[k], clause.size() > 1);
                argument.source = Source::Register;
                argument.from = registers[k];
            }
            argument.code = Code::Argument;
            arguments.push_back(argument);
        }
        Step call;
        call.code = Code::Call;
        call.target = target;
        call.from = name;
        call.other = static_cast<std::uint16_t>(arguments.size());
        call.flag = CVarParserMgr::TakesNamesUnread(_tokens[name]->literal);
        _steps.push_back(call);
        _steps.insert(_steps.end(), arguments.begin(), arguments.end());
        if (arguments.size() > kMost) _fits = false;
    }

    void WriteIndex(const Item& index, std::uint16_t target) {
        const Item& base = _shape.items[index.base];
        const Item& inside = _shape.items[index.index];
        const std::uint16_t holder = NewRegister();
        Step container;
        if (base.kind == ItemKind::Operand) {
            container = OperandAt(base.token);
        } else {
            WriteItem(base, holder);
            container.source = Source::Here;
        }
        container.code = Code::Container;
        container.target = holder;
        // A group, call or index inside the brackets may run anything.
        container.flag = inside.kind != ItemKind::Operand;
        _steps.push_back(container);

        Step step;
        if (inside.kind == ItemKind::Operand) {
            step = OperandAt(inside.token);
        } else {
            step.source = Source::Register;
            step.from = NewRegister();
            WriteItem(inside, static_cast<std::uint16_t>(step.from));
        }
        step.code = Code::Index;
        step.target = target;
        step.other = holder;
        _steps.push_back(step);
    }

    // The most registers, and arguments of a call, that a step can name.
    static constexpr std::size_t kMost = std::numeric_limits<std::uint16_t>::max();

    const Tokens& _tokens;
    const Shape& _shape;
    std::vector<Step>& _steps;
    std::size_t _registers = 1;
    bool _fits = true;
};

}  // namespace

std::optional<CompiledExpression> CompiledExpression::Compile(const std::vector<std::shared_ptr<Token>>& tokens) {
    Shape shape;
    Reader reader(tokens, shape);
    if (tokens.empty() || !reader.ReadLevel(false, false) || !reader.AtEnd()) return std::nullopt;
    CompiledExpression out;
    Writer writer(tokens, shape, out._steps);
    writer.WriteLevel(shape.levels.front(), 0);
    const std::optional<std::uint16_t> registers = writer.Registers();
    if (!registers) return std::nullopt;
    out._registers = *registers;
    return out;
}

}  // namespace tdl::Calc
