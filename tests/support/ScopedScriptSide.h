#pragma once

#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl::test {

// Installs `side` for a scope and the side installed before it again at the scope's end.
class ScopedScriptSide {
public:
    explicit ScopedScriptSide(ScriptSide& side) : _before(ScriptSide::Installed()) { ScriptSide::Install(side); }
    ScopedScriptSide(const ScopedScriptSide&) = delete;
    ScopedScriptSide& operator=(const ScopedScriptSide&) = delete;
    ~ScopedScriptSide() { ScriptSide::Install(_before); }

private:
    ScriptSide& _before;
};

}  // namespace tdl::test
