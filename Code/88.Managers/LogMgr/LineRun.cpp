#include "88.Managers/LogMgr/LineRun.h"

namespace tdl {

namespace {
// Per thread, so that what other threads log is never taken for a line's.
thread_local LineRun* t_current = nullptr;
}  // namespace

bool LineRun::FirstReport(const tstring& text) {
    if (_reported.contains(text)) return false;
    if (_characters + text.size() <= kMostCharacters) {
        _characters += text.size();
        _reported.insert(text);
    }
    return true;
}

bool LineRun::TakeErrorBlock() {
    if (_errorBlockShown) return false;
    _errorBlockShown = true;
    return true;
}

void LineRun::Clear() {
    if (!_reported.empty()) _reported.clear();
    _characters = 0;
    _errorBlockShown = false;
}

LineRun* LineRun::Current() { return t_current; }

LineRun::Scope::Scope(LineRun& run) {
    if (t_current) return;
    t_current = &run;
    _entered = true;
}

LineRun::Scope::~Scope() {
    if (_entered) t_current = nullptr;
}

}  // namespace tdl
