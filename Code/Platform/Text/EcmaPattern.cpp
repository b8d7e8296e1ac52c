#include "Platform/Text/EcmaPattern.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tdl::platform {

namespace {

// PCRE2's largest repeat count; std::wregex copied its pattern that many times and gave
// up well before, on its count of states.
constexpr long kMaxRepeat = 65535;

// What ECMAScript's "." leaves out: the line terminators, as std::wregex has them.
constexpr std::wstring_view kAnyButLineEnd = L"[^\\n\\r\\x{2028}\\x{2029}]";

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool IsHexDigit(wchar_t c) { return IsDigit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }

int HexValue(wchar_t c) { return IsDigit(c) ? c - L'0' : (c | 0x20) - L'a' + 10; }

// The ASCII letters and digits stand for themselves in PCRE2; every other character is
// written by its code.
void PutChar(std::wstring& out, wchar_t c) {
    if (IsDigit(c) || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')) {
        out += c;
        return;
    }
    static constexpr wchar_t kHex[] = L"0123456789abcdef";
    wchar_t digits[8];
    int count = 0;
    for (auto value = static_cast<std::uint32_t>(c); count == 0 || value != 0; value >>= 4)
        digits[count++] = kHex[value & 15];
    out += L"\\x{";
    while (count > 0) out += digits[--count];
    out += L'}';
}

// The POSIX class names std::wregex takes inside brackets (in any case), and how PCRE2
// writes each; in the classic locale all of them are ASCII sets, as PCRE2's are.
std::optional<std::wstring_view> PosixClass(std::wstring_view name) {
    struct Named {
        std::wstring_view name, pcre2;
    };
    static constexpr Named kClasses[] = {
        {L"d", L"\\d"},           {L"w", L"\\w"},           {L"s", L"\\s"},
        {L"alnum", L"[:alnum:]"}, {L"alpha", L"[:alpha:]"}, {L"blank", L"[:blank:]"},
        {L"cntrl", L"[:cntrl:]"}, {L"digit", L"[:digit:]"}, {L"graph", L"[:graph:]"},
        {L"lower", L"[:lower:]"}, {L"print", L"[:print:]"}, {L"punct", L"[:punct:]"},
        {L"space", L"[:space:]"}, {L"upper", L"[:upper:]"}, {L"xdigit", L"[:xdigit:]"},
    };
    std::wstring lower(name);
    for (wchar_t& c : lower) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c | 0x20);
    }
    for (const Named& known : kClasses) {
        if (known.name == lower) return known.pcre2;
    }
    return std::nullopt;
}

// One escape ("\" and what follows), as std::wregex's ECMAScript scanner reads it.
struct Escape {
    enum class Kind : std::uint8_t { character, char_class, word_boundary, back_reference };
    Kind kind = Kind::character;
    wchar_t value = 0;          // the character; the class letter (d, D, s, S, w, W); b or B
    std::size_t reference = 0;  // the group of a back-reference
};

// The reader: walks the pattern once, left to right, with the open groups on a list of
// its own (no recursion, however deep the nesting), writing the PCRE2 pattern as it goes.
class Translator {
public:
    Translator(std::wstring_view pattern, RegexError& error) : _pattern(pattern), _error(error) {}

    std::optional<std::wstring> Run() {
        while (_ok && _pos < _pattern.size()) Step();
        if (_ok && !_groups.empty()) Invalid("a group is not closed");
        if (!_ok) return std::nullopt;
        return std::move(_out);
    }

private:
    struct Group {
        std::size_t start;    // where the group begins in the output
        std::size_t capture;  // its number, 0 when it captures nothing
        bool lookahead;
    };

    static constexpr std::size_t kNoAtom = static_cast<std::size_t>(-1);

    void Step() {
        const std::size_t at = _pos;
        const wchar_t c = _pattern[_pos++];
        switch (c) {
            case L'|': Assertion(L"|"); break;
            case L'^': Assertion(L"^"); break;
            // std::wregex's "$" is the end of the text only, never before a last newline.
            case L'$': Assertion(L"\\z"); break;
            case L'(': OpenGroup(); break;
            case L')': CloseGroup(); break;
            case L'*': Quantify(L"*"); break;
            case L'+': Quantify(L"+"); break;
            case L'?': Quantify(L"?"); break;
            case L'{': Interval(); break;
            case L'.':
                BeginAtom();
                _out += kAnyButLineEnd;
                break;
            case L'[': Bracket(); break;
            case L'\\': EscapeOutsideBracket(at); break;
            default:
                BeginAtom();
                PutChar(_out, c);
                break;
        }
    }

    void BeginAtom() {
        _atom = _out.size();
        _repeats = 0;
    }

    // What no quantifier may follow.
    void Assertion(std::wstring_view pcre2) {
        _out += pcre2;
        _atom = kNoAtom;
    }

    void OpenGroup() {
        Group group{_out.size(), 0, false};
        if (_pos < _pattern.size() && _pattern[_pos] == L'?') {
            const wchar_t kind = ++_pos < _pattern.size() ? _pattern[_pos++] : L'\0';
            if (kind != L':' && kind != L'=' && kind != L'!') {
                return Invalid("\"(?\" begins no group std::regex knows (only \"(?:\", \"(?=\" and \"(?!\")");
            }
            group.lookahead = kind != L':';
            _out += L"(?";
            _out += kind;
        } else {
            group.capture = ++_captures;
            _out += L'(';
        }
        _groups.push_back(group);
        _atom = kNoAtom;
    }

    void CloseGroup() {
        if (_groups.empty()) return Invalid("a \")\" closes no group");
        const Group group = _groups.back();
        _groups.pop_back();
        _out += L')';
        // A lookahead is an assertion: nothing repeats it.
        _atom = group.lookahead ? kNoAtom : group.start;
        _repeats = 0;
    }

    // A quantifier after another repeats the whole of what came before, as std::wregex
    // reads "a*+" or "a{2}{3}": PCRE2 would read the second as possessive or an error, so
    // the first is put in a group of its own.
    void Quantify(std::wstring_view quantifier) {
        if (_atom == kNoAtom) return Invalid("nothing to repeat");
        if (_repeats > 0) {
            _out.insert(_atom, L"(?:");
            _out += L')';
        }
        _out += quantifier;
        if (_pos < _pattern.size() && _pattern[_pos] == L'?') {
            ++_pos;
            _out += L'?';
        }
        ++_repeats;
    }

    // "{n}", "{n,}" or "{n,m}".
    void Interval() {
        if (_atom == kNoAtom) return Invalid("nothing to repeat");
        const std::optional<long> low = Count();
        if (!low) return;
        std::wstring quantifier = L"{" + std::to_wstring(*low);
        if (_pos < _pattern.size() && _pattern[_pos] == L',') {
            ++_pos;
            quantifier += L',';
            if (_pos < _pattern.size() && IsDigit(_pattern[_pos])) {
                const std::optional<long> high = Count();
                if (!high) return;
                if (*high < *low) return Invalid("a repeat count's maximum is below its minimum");
                quantifier += std::to_wstring(*high);
            }
        }
        if (_pos >= _pattern.size() || _pattern[_pos] != L'}') return Invalid("a repeat count is not closed by \"}\"");
        ++_pos;
        Quantify(quantifier + L'}');
    }

    std::optional<long> Count() {
        if (_pos >= _pattern.size() || !IsDigit(_pattern[_pos])) {
            Invalid("a \"{\" holds no repeat count");
            return std::nullopt;
        }
        long value = 0;
        while (_pos < _pattern.size() && IsDigit(_pattern[_pos])) {
            value = std::min(value * 10 + (_pattern[_pos++] - L'0'), kMaxRepeat + 1);
        }
        if (value > kMaxRepeat) {
            Refused("a repeat count above 65535 is not supported");
            return std::nullopt;
        }
        return value;
    }

    // Reads an escape after its "\". `inBracket`: "\b" is the backspace there.
    std::optional<Escape> ReadEscape(bool inBracket) {
        if (_pos >= _pattern.size()) {
            Invalid("the pattern ends in \"\\\"");
            return std::nullopt;
        }
        const wchar_t c = _pattern[_pos++];
        switch (c) {
            case L'0': return Escape{Escape::Kind::character, L'\0'};
            case L'f': return Escape{Escape::Kind::character, L'\f'};
            case L'n': return Escape{Escape::Kind::character, L'\n'};
            case L'r': return Escape{Escape::Kind::character, L'\r'};
            case L't': return Escape{Escape::Kind::character, L'\t'};
            case L'v': return Escape{Escape::Kind::character, L'\v'};
            case L'b':
                if (inBracket) return Escape{Escape::Kind::character, L'\b'};
                return Escape{Escape::Kind::word_boundary, c};
            case L'B': return Escape{Escape::Kind::word_boundary, c};
            case L'd':
            case L'D':
            case L's':
            case L'S':
            case L'w':
            case L'W': return Escape{Escape::Kind::char_class, c};
            // std::wregex takes the character after "\c" as itself, not as a control code.
            case L'c':
                if (_pos >= _pattern.size()) {
                    Invalid("the pattern ends in \"\\c\"");
                    return std::nullopt;
                }
                return Escape{Escape::Kind::character, _pattern[_pos++]};
            case L'x':
            case L'u': return HexEscape(c == L'x' ? 2 : 4);
            default: break;
        }
        if (IsDigit(c)) {
            std::size_t group = static_cast<std::size_t>(c - L'0');
            while (_pos < _pattern.size() && IsDigit(_pattern[_pos])) {
                group = std::min<std::size_t>(group * 10 + static_cast<std::size_t>(_pattern[_pos++] - L'0'), 1u << 20);
            }
            return Escape{Escape::Kind::back_reference, c, group};
        }
        // Any other escaped character is itself: "\Q", "\k", "\p", "\z" have no meaning here.
        return Escape{Escape::Kind::character, c};
    }

    std::optional<Escape> HexEscape(int digits) {
        std::uint32_t value = 0;
        for (int i = 0; i < digits; ++i) {
            if (_pos >= _pattern.size() || !IsHexDigit(_pattern[_pos])) {
                Invalid(digits == 2 ? "\"\\x\" takes two hex digits" : "\"\\u\" takes four hex digits");
                return std::nullopt;
            }
            value = value * 16 + static_cast<std::uint32_t>(HexValue(_pattern[_pos++]));
        }
        return Escape{Escape::Kind::character, static_cast<wchar_t>(value)};
    }

    void EscapeOutsideBracket(std::size_t at) {
        const std::optional<Escape> escape = ReadEscape(false);
        if (!escape) return;
        switch (escape->kind) {
            case Escape::Kind::character:
                BeginAtom();
                PutChar(_out, escape->value);
                break;
            case Escape::Kind::char_class:
                BeginAtom();
                _out += L'\\';
                _out += escape->value;
                break;
            case Escape::Kind::word_boundary: Assertion(escape->value == L'b' ? L"\\b" : L"\\B"); break;
            case Escape::Kind::back_reference:
                // Only a group closed before the reference: std::wregex refuses a group
                // still open or not there yet (PCRE2 would read the second as octal).
                if (escape->reference > _captures || IsOpen(escape->reference)) {
                    _pos = at;
                    return Invalid("a back-reference to a group not closed before it");
                }
                BeginAtom();
                _out += L"\\g{" + std::to_wstring(escape->reference) + L'}';
                break;
        }
    }

    bool IsOpen(std::size_t capture) const {
        for (const Group& group : _groups) {
            if (group.capture == capture) return true;
        }
        return false;
    }

    // One item of a bracket expression.
    struct BracketToken {
        enum class Kind : std::uint8_t { end, dash, character, char_class };
        Kind kind = Kind::end;
        wchar_t value = 0;
        std::wstring_view pcre2 = {};  // of a class
    };

    std::optional<BracketToken> NextBracketToken() {
        if (_pos >= _pattern.size()) {
            Invalid("a \"[\" is not closed by \"]\"");
            return std::nullopt;
        }
        const wchar_t c = _pattern[_pos++];
        if (c == L']') return BracketToken{BracketToken::Kind::end};
        if (c == L'-') return BracketToken{BracketToken::Kind::dash, c};
        if (c == L'[' && _pos < _pattern.size()) {
            const wchar_t kind = _pattern[_pos];
            if (kind == L'.' || kind == L'=') {
                Refused("collating elements and equivalence classes (\"[[.x.]]\", \"[[=x=]]\") are not supported");
                return std::nullopt;
            }
            if (kind == L':') return ClassName();
        }
        if (c != L'\\') return BracketToken{BracketToken::Kind::character, c};
        const std::optional<Escape> escape = ReadEscape(true);
        if (!escape) return std::nullopt;
        switch (escape->kind) {
            case Escape::Kind::character: return BracketToken{BracketToken::Kind::character, escape->value};
            case Escape::Kind::char_class:
                return BracketToken{BracketToken::Kind::char_class, escape->value, ClassEscape(escape->value)};
            default: break;
        }
        Invalid("a back-reference or \"\\B\" inside \"[...]\"");
        return std::nullopt;
    }

    static std::wstring_view ClassEscape(wchar_t letter) {
        switch (letter) {
            case L'd': return L"\\d";
            case L'D': return L"\\D";
            case L's': return L"\\s";
            case L'S': return L"\\S";
            case L'w': return L"\\w";
            default: return L"\\W";
        }
    }

    // "[:name:]" after its "[".
    std::optional<BracketToken> ClassName() {
        const std::size_t begin = ++_pos;
        const std::size_t colon = _pattern.find(L':', begin);
        if (colon == std::wstring_view::npos || colon + 1 >= _pattern.size() || _pattern[colon + 1] != L']') {
            Invalid("a \"[:\" is not closed by \":]\"");
            return std::nullopt;
        }
        _pos = colon + 2;
        const std::optional<std::wstring_view> pcre2 = PosixClass(_pattern.substr(begin, colon - begin));
        if (!pcre2) {
            Invalid("an unknown class name in \"[:...:]\"");
            return std::nullopt;
        }
        return BracketToken{BracketToken::Kind::char_class, 0, *pcre2};
    }

    // A bracket expression after its "[", in std::wregex's order of reading: a "-" is a
    // range between two characters, a plain character first, last or after a range.
    void Bracket() {
        BeginAtom();
        const bool negated = _pos < _pattern.size() && _pattern[_pos] == L'^';
        if (negated) ++_pos;
        std::wstring items;
        std::optional<wchar_t> last;  // the character that may still begin a range
        bool lastIsClass = false;
        const auto flush = [&] {
            if (last) PutChar(items, *last);
            last.reset();
        };
        std::optional<BracketToken> token = NextBracketToken();
        // A "-" first is a character that may begin a range.
        if (token && token->kind == BracketToken::Kind::dash) {
            last = L'-';
            token = NextBracketToken();
        }
        while (token && token->kind != BracketToken::Kind::end) {
            std::optional<BracketToken> pending;
            if (token->kind == BracketToken::Kind::character) {
                flush();
                last = token->value;
                lastIsClass = false;
            } else if (token->kind == BracketToken::Kind::char_class) {
                flush();
                items += token->pcre2;
                lastIsClass = true;
            } else {
                std::optional<BracketToken> next = NextBracketToken();
                if (!next) return;
                if (next->kind == BracketToken::Kind::end) {
                    flush();
                    items += L"\\x{2d}";
                    break;
                }
                if (last && (next->kind == BracketToken::Kind::character || next->kind == BracketToken::Kind::dash)) {
                    if (next->value < *last) return Invalid("a range in \"[...]\" ends below its start");
                    PutChar(items, *last);
                    items += L'-';
                    PutChar(items, next->value);
                    last.reset();
                    lastIsClass = false;
                } else if (last || lastIsClass) {
                    return Invalid("a range in \"[...]\" has a class at one end");
                } else {
                    // A "-" after a range or at the start is itself.
                    last = L'-';
                    pending = next;
                }
            }
            token = pending ? pending : NextBracketToken();
        }
        if (!_ok) return;
        flush();
        // "[]" matches nothing and "[^]" any character, where PCRE2 would read a "]".
        if (items.empty()) {
            _out += negated ? L"[\\s\\S]" : L"[^\\s\\S]";
            return;
        }
        _out += negated ? L"[^" : L"[";
        _out += items;
        _out += L']';
    }

    void Invalid(const char* reason) { Fail(reason, false); }
    void Refused(const char* reason) { Fail(reason, true); }

    void Fail(const char* reason, bool refused) {
        if (!_ok) return;
        _ok = false;
        _error.reason = std::string(reason) + " (at character " + std::to_string(_pos > 0 ? _pos - 1 : 0) + ")";
        _error.refused = refused;
    }

    std::wstring_view _pattern;
    RegexError& _error;
    std::size_t _pos = 0;
    std::wstring _out;
    std::vector<Group> _groups;
    std::size_t _captures = 0;
    std::size_t _atom = kNoAtom;  // where the atom the next quantifier repeats begins
    int _repeats = 0;             // quantifiers already on that atom
    bool _ok = true;
};

}  // namespace

std::optional<std::wstring> EcmaPatternToPcre2(std::wstring_view pattern, RegexError& error) {
    return Translator(pattern, error).Run();
}

}  // namespace tdl::platform
