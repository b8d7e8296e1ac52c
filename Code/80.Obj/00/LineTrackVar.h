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
    using History = std::map<std::int32_t, T>;

private:
    // The entry of the greatest line, null while the history is empty: the map's nodes stay
    // where they are until erased, and every change of the lines goes through Relink. The
    // first field, so that every read finds it beside the owner's fields before it.
    typename History::value_type* _latest = nullptr;

public:
    LineTrackVar() = default;
    explicit LineTrackVar(T defaultValue) : _default(std::move(defaultValue)) {}
    // A copy points at its own latest entry, never at the source's.
    LineTrackVar(const LineTrackVar& other) : _default(other._default), _history(other._history) { Relink(); }
    LineTrackVar& operator=(const LineTrackVar& other) {
        _default = other._default;
        _history = other._history;
        Relink();
        return *this;
    }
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
        // One look at the mode and the line serves both the trim and the key.
        const bool playMode = CoreHelper::IsGameplayMode();
        const std::int32_t key = KeyIn(playMode);
        if (!playMode) trimAfter(key);
        // Most writes land on the line written last, which the latest entry tells without
        // a search.
        if (_latest && _latest->first == key) return _latest->second;
        auto found = _history.lower_bound(key);
        if (found != _history.end() && found->first == key) return found->second;
        T copy = latest();
        T& pushed = _history.emplace_hint(found, key, std::move(copy))->second;
        Relink();
        return pushed;
    }

    // Writes the value at the current line; entries after it stay.
    T& setCurVal(const T& value) {
        T& written = _history.insert_or_assign(CurrentKey(), value).first->second;
        Relink();
        return written;
    }

    // Drops the entries after the main parser's line (never in play mode); true when any went.
    // Read every frame for every object: a history whose last line is not after the
    // parser's has nothing to drop, which the latest entry tells without a search.
    bool trimToCurLine() {
        if (!_latest || CoreHelper::IsGameplayMode()) return false;
        return trimAfter(CoreHelper::MainParserLineNo());
    }

    // The value a read without a trim gives now, for asking the memory for it ahead.
    const T& peekLatest() const { return _latest ? _latest->second : _default; }

    bool empty() const { return _history.empty(); }
    // Forgets every line's entry: the value is the default again.
    void clearHistory() {
        _history.clear();
        _latest = nullptr;
    }
    // The value read while no entry exists (before the first line, and after clearHistory).
    void setDefault(T value) { _default = std::move(value); }
    std::size_t size() const { return _history.size(); }

    // Every line's entry, by line.
    const History& history() const { return _history; }
    // Replaces every line's entry (a loaded or prepared history).
    void setHistory(History history) {
        _history = std::move(history);
        Relink();
    }
    // Hands each line's value to `visit`, oldest first, for a change that keeps the lines.
    template <class Visit>
    void visitValues(Visit visit) {
        for (auto& entry : _history) visit(entry.second);
    }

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

    // Owners may overwrite the default directly.
    T _default{};

private:
    static std::int32_t CurrentKey() { return KeyIn(CoreHelper::IsGameplayMode()); }
    // The key of the current line, in play mode or out of it: outside play mode it is the
    // main parser's line, which is also where a trim cuts.
    static std::int32_t KeyIn(bool playMode) {
        return playMode ? CoreHelper::GameplayLineNo() + 1 : CoreHelper::MainParserLineNo();
    }

    // The trim at `line`, outside play mode.
    bool trimAfter(std::int32_t line) {
        if (!_latest || _latest->first <= line) return false;
        _history.erase(_history.upper_bound(line), _history.end());
        Relink();
        if (_history.empty()) LineTrackVarDebugPrint(L"linetrackvar empty\n");
        return true;
    }

    // Finds the latest entry again after the history's lines changed.
    void Relink() { _latest = _history.empty() ? nullptr : &*_history.rbegin(); }

    T& latest() { return _latest ? _latest->second : _default; }

    History _history;
};

}  // namespace tdl
