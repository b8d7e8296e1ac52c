#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

#include "00.Core/CoreHelper.h"

namespace tdl {

// A value with a history keyed by script line: the story state that must follow the script
// when it is read backwards. A write lands on the current line; a read gives the entry of
// the greatest line; a trim drops the entries after the main parser's line, which is how a
// rollback restores the value without any undo log. Entries are full copies, not
// differences. In play mode the key is the gameplay counter plus one and nothing is trimmed.
//
// Core thread only: the key is computed anew from the core variables by every operation.
template <class T>
class LineTrackVar {
public:
    LineTrackVar() = default;
    explicit LineTrackVar(T defaultValue) : _default(std::move(defaultValue)) {}
    LineTrackVar(const LineTrackVar&) = default;
    LineTrackVar& operator=(const LineTrackVar&) = default;
    virtual ~LineTrackVar() = default;

    // The latest value (greatest line, else the default); readers pass true so that it
    // never comes from a line after the current one.
    T& getCurVal(bool trim) {
        if (trim) trimToCurLine();
        return latest();
    }

    // The entry of the current line for writing, made from a copy of the latest value when
    // the line has none. Entries after the line go first: a write into one of them would
    // be lost at the next trim and would not show at the current line meanwhile.
    T& pushCurVal() {
        trimToCurLine();
        const std::int32_t key = CurrentKey();
        auto found = _history.lower_bound(key);
        if (found != _history.end() && found->first == key) return found->second;
        T copy = latest();
        return _history.emplace_hint(found, key, std::move(copy))->second;
    }

    // Writes the value at the current line; entries after it stay.
    T& setCurVal(const T& value) { return _history.insert_or_assign(CurrentKey(), value).first->second; }

    // Drops the entries after the main parser's line (never in play mode); true when any went.
    bool trimToCurLine() {
        if (CoreHelper::IsGameplayMode()) return false;
        const bool hadEntries = !_history.empty();
        const auto firstAfter = _history.upper_bound(CoreHelper::MainParserLineNo());
        const bool erased = firstAfter != _history.end();
        _history.erase(firstAfter, _history.end());
        if (hadEntries && _history.empty()) LineTrackVarDebugPrint(L"linetrackvar empty\n");
        return erased;
    }

    bool empty() const { return _history.empty(); }
    // Forgets every line's entry: the value is the default again.
    void clearHistory() { _history.clear(); }
    // The value read while no entry exists (before the first line, and after clearHistory).
    void setDefault(T value) { _default = std::move(value); }
    std::size_t size() const { return _history.size(); }

    // The smallest line of the history, or -1 when it is empty.
    std::int32_t getFirstLine() const {
        if (_history.empty()) {
            reportIfEmpty();
            return -1;
        }
        return _history.begin()->first;
    }

    void reportIfEmpty() const {
        if (_history.empty()) LineTrackVarDebugPrint(L"linetrackvar empty\n");
    }

    // Owners may clear the history or overwrite the default directly.
    std::map<std::int32_t, T> _history;
    T _default{};

private:
    static std::int32_t CurrentKey() {
        return CoreHelper::IsGameplayMode() ? CoreHelper::GameplayLineNo() + 1 : CoreHelper::MainParserLineNo();
    }

    T& latest() { return _history.empty() ? _default : _history.rbegin()->second; }
};

}  // namespace tdl
