#pragma once

#include <optional>
#include <utility>

#include "88.Managers/VarParserMgr/HeldTexts.h"
#include "88.Managers/VarParserMgr/VNVarTable.h"

namespace tdl {

// The global variables the global document's "GlobalVars" lists, as they were when they
// were written there. The element is written again before every save, load and rollback:
// the same values again leave it as it is, and a load reads them back from here rather than
// from their text. Plain values are shared with the variables; lists and hash maps, which
// change in place, are held as copies (sharing their long texts).
//
// The element itself holds no long text (IsSharedText): the record holds each as it is
// (HeldTexts), as a rollback point does, and the global file is written from the record.
// A text of megabytes would otherwise be converted to the element's text whenever any
// global variable changed, and held there once for each variable that shares it.
class RecordedGlobals {
public:
    // Whether the GLOBAL variables of `vars` are the ones held: the same names, ranges,
    // places of their last write and values.
    bool Holds(const VNVarTable& vars) const;
    // Holds the variables "GlobalVars" now lists, in its order, and the long texts the
    // element names of them.
    void Keep(VNVarList vars, HeldTexts texts) {
        _vars = std::move(vars);
        _texts = std::move(texts);
    }
    // Holds nothing: the element was read from a file, or the document removed.
    void Forget() {
        _vars.reset();
        _texts = {};
    }
    // The variables held, in the element's order; null when none are.
    const VNVarList* Variables() const { return _vars ? &*_vars : nullptr; }
    // The long texts the element names.
    const HeldTexts& Texts() const { return _texts; }

private:
    std::optional<VNVarList> _vars;
    HeldTexts _texts;
};

}  // namespace tdl
