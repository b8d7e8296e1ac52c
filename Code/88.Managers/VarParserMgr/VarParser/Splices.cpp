/*
 * Swaps values for single placeholder characters and back: a character's offset from kFirst is its
 * value's index in _values, so entries are only appended, which keeps placeholders already in a
 * text valid.
 */
#include "88.Managers/VarParserMgr/VarParser/Splices.h"

#include "88.Managers/VarParserMgr/ValueBounds.h"

namespace tdl::Calc {

tstring Splices::Add(std::shared_ptr<Token> value) {
    // Past the plane's capacity the value goes in as its text, as it would without splices.
    if (!value || _values.size() >= kCapacity) return value ? value->GetText() : tstring();
    _values.push_back(std::move(value));
    // The first value gets 0xF0000; the last that fits, number 0xFFFE, gets 0xFFFFD.
    return tstring(1, static_cast<wchar_t>(kFirst + _values.size() - 1));
}

const Token* Splices::Find(wchar_t c) const {
    if (c < kFirst) return nullptr;
    const auto index = static_cast<std::size_t>(c - kFirst);
    return index < _values.size() ? _values[index].get() : nullptr;
}

tstring Splices::Restore(const tstring& text) const {
    if (_values.empty()) return text;
    tstring out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        if (const Token* value = Find(c)) {
            out += value->GetText();
            // Checked after each inserted value, so many placeholders cannot pile up text first; a
            // refusal drops the partial result and leaves the placeholders in.
            if (!ValueBounds::GrowthFits(text.size(), out.size())) {
                ValueBounds::LogGrowthRefused(Marked(text));
                return text;
            }
        } else {
            out += c;
        }
    }
    return out;
}

tstring Splices::Marked(const tstring& text) const {
    tstring out;
    for (const wchar_t c : text) {
        if (Find(c)) {
            out += L"{{...}}";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace tdl::Calc
