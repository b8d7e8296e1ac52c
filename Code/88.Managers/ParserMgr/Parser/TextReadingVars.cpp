/*
 * Keeps pointers to entries of a variable table between lines. Use has to run before the getters:
 * it sets the table they dereference and empties the pointers when the table or the generation
 * differs.
 */
#include "88.Managers/ParserMgr/Parser/TextReadingVars.h"

#include "90.Utility/Foundation/LookupGeneration.h"

namespace tdl {

const tstring TextReadingVars::kNormalForce = L"vn_sysTextNormalForce";
const tstring TextReadingVars::kReadVersion = L"vn_sysTextReadVersion";
const tstring TextReadingVars::kSkipOn = L"vn_sysTextSkipOn";
const tstring TextReadingVars::kAutoOn = L"vn_sysTextAutoOn";

void TextReadingVars::Use(VNVarTable& vars) {
    const std::uint64_t generation = LookupGeneration::Current();
    if (&vars == _vars && generation == _generation) return;
    *this = TextReadingVars();
    _vars = &vars;
    _generation = generation;
}

VNVar* TextReadingVars::FindSkipOn() {
    // A miss is not kept, so an entry created later is found by the next call.
    if (!_skipOn) {
        const auto found = _vars->find(kSkipOn);
        if (found != _vars->end()) _skipOn = &found->second;
    }
    return _skipOn;
}

VNVar& TextReadingVars::Get(VNVar*& held, const tstring& name) {
    if (!held) held = &(*_vars)[name];
    return *held;
}

}  // namespace tdl
