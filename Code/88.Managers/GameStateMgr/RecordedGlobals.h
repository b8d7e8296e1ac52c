#pragma once

#include <optional>

#include "88.Managers/VarParserMgr/VNVarTable.h"

namespace tdl {

// The global variables the global document's "GlobalVars" lists, as they were when they
// were written there. The element is written again before every save, load and rollback:
// the same values again leave it as it is, and a load reads them back from here rather than
// from their text. A long text in a global variable would otherwise be written out and read
// back at each step of the story. Plain values are shared with the variables; lists and hash
// maps, which change in place, are held as copies.
class RecordedGlobals {
public:
    // Whether the GLOBAL variables of `vars` are the ones held: the same names, ranges,
    // places of their last write and values.
    bool Holds(const VNVarTable& vars) const;
    // Holds the variables "GlobalVars" now lists, in its order.
    void Keep(VNVarList vars) { _vars = std::move(vars); }
    // Holds nothing: the element was read from a file, or the document removed.
    void Forget() { _vars.reset(); }
    // The variables held, in the element's order; null when none are.
    const VNVarList* Variables() const { return _vars ? &*_vars : nullptr; }

private:
    std::optional<VNVarList> _vars;
};

}  // namespace tdl
