/*
 * Resolves the name list of a command into objects and reads the values a tween starts from out of
 * an object's components. getTargetObjs strips a trailing scope option and hands the remaining
 * tokens to collectTargetObjs, which expands each name, looks it up, removes repeats and filters
 * what is left by liveness, components and screen space. getDestroyableTargetObjs narrows that
 * result further. getInitVals takes no part in the lookup: it works on one object that is already
 * known.
 */
#include <algorithm>
#include <unordered_set>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NObj.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Location/CLocation.h"
#include "81.Components/NonDestroyable/CNonDestroyable.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "81.Components/Volume/CVolume.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/TweenMgr/TweenHelper.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Math/ColourHSL.h"

// The objects a command names, and the values a tween starts from.
namespace tdl::TweenHelper {

namespace {

constexpr wchar_t kListComma = L',';
constexpr wchar_t kIdeographicComma = L'\u3001';
constexpr wchar_t kNegation = L'!';

// Strips one trailing comma, so `a,` becomes `a` and the caller reads on, while a plain `a` stays
// as it is and closes the list. A token that is just a comma becomes an empty name but still
// continues the list.
bool EndsTheListGoesOn(tstring& name) {
    if (name.empty() || (name.back() != kListComma && name.back() != kIdeographicComma)) return false;
    name.pop_back();
    return true;
}

tstring Expand(const tstring& name) {
    return CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().EvalText(name) : name;
}

// Every object not fixed to the screen.
ObjList ObjsNotOnCamera() {
    ObjList found = getObjsWithNType(NType::all);
    std::erase_if(found, [](const std::shared_ptr<NObj>& obj) {
        NState_Abstract& state = obj->GetAbstractState();
        // An object without a renderable has no camera relationship, so it counts as not fixed to
        // the screen and stays in.
        return state.HasComponent<CRenderable>() &&
               state.GetComponent<CRenderable>()._camera_relationship == CameraRelationship::on_camera;
    });
    return found;
}

ObjList ObjsNamed(const tstring& name) {
    // The type reading comes first: a name that parses as a type selects by type and is not tried
    // as a pattern.
    if (const NType type = GetNTypeFromString(name); type != NType::undefined) return getObjsWithNType(type);
    // The length test leaves a lone `!` to the pattern lookup, so the option compared is not
    // empty.
    if (name.size() > 1 && name.front() == kNegation && isCmdOption(name.substr(1), L"on_camera")) {
        return ObjsNotOnCamera();
    }
    return getObjsWithNameRegex(name, true);
}

int ScreenSpaceCount() {
    if (!CoreHelper::SysVars_Exists()) return 0;
    return static_cast<int>(CoreHelper::SysVars().screenSpaceStack.getCurVal(true).size());
}

bool InScope(const CLocation& location, TargetScope scope) {
    switch (scope) {
        case TargetScope::all: return true;
        // Indices count from 0: with three screen spaces on the stack the objects of index 2
        // match.
        case TargetScope::same_level: return location.GetData().screenspace_index == ScreenSpaceCount() - 1;
        default: return location.IsInCurrentScreenSpace();
    }
}

// The order of the tests matters: null is ruled out before the object is used, and each component
// is confirmed before it is fetched. A missing tween component drops the object quietly, whereas a
// missing location is a failed check.
bool LeftOut(const std::shared_ptr<NObj>& obj, TargetScope scope, bool include_dying) {
    if (!obj || (!include_dying && obj->isDeadOrDying())) return true;
    NState_Abstract& state = obj->GetAbstractState();
    if (!state.HasComponent<CTweenCtrl>()) return true;
    if (!TDL_CHECK_AS(state.HasComponent<CLocation>(), "state.HasComponent<CLocation>()")) return true;
    return !InScope(state.GetComponent<CLocation>(), scope);
}

// Shortens the caller's view. Just the last token is looked at, so an option further to the left
// stays in the list and is read as a name.
bool DropLastOption(NHelper::TokenView& tokens, const wchar_t* option) {
    if (tokens.empty() || !isCmdOption(tokens.back(), option)) return false;
    tokens = tokens.first(tokens.size() - 1);
    return true;
}

}  // namespace

TargetObjs getTargetObjs(NHelper::TokenView& tokens, bool include_dying) {
    TargetScope scope = TargetScope::current;
    if (DropLastOption(tokens, L"allScreenSpaces")) {
        scope = TargetScope::all;
    } else if (DropLastOption(tokens, L"sameLevelScreenSpaces")) {
        scope = TargetScope::same_level;
    }
    TargetObjs targets;
    targets.objs = collectTargetObjs(tokens, targets.index, scope, include_dying);
    return targets;
}

TargetObjs getDestroyableTargetObjs(NHelper::TokenView& tokens) {
    TargetObjs targets = getTargetObjs(tokens, false);
    // The lambda needs no null test, because LeftOut has already removed null pointers.
    std::erase_if(targets.objs, [](const std::shared_ptr<NObj>& obj) {
        return obj->GetAbstractState().HasComponent<CNonDestroyable>();
    });
    return targets;
}

std::vector<std::shared_ptr<NObj>> collectTargetObjs(NHelper::TokenView tokens, int& index, TargetScope scope,
                                                     bool include_dying) {
    ObjList found;
    // Names start at token 1. `index` follows the token being read and ends on the last name: for
    // `cmd`, `a,`, `b`, `500` it ends at 2, so the caller can go on at 3. With no token after the
    // first it keeps the caller's value.
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        index = static_cast<int>(i);
        tstring name = tokens[i];
        const bool goesOn = EndsTheListGoesOn(name);
        for (auto& obj : ObjsNamed(Expand(name))) found.push_back(std::move(obj));
        if (!goesOn) break;
    }
    // Each object once, in the order first found.
    std::unordered_set<const NObj*> seen;
    // The set lives outside the lambda because the algorithm may copy its predicate. A null
    // pointer can pass once here; the next filter takes it out.
    std::erase_if(found, [&](const std::shared_ptr<NObj>& obj) { return !seen.insert(obj.get()).second; });
    std::erase_if(found, [&](const std::shared_ptr<NObj>& obj) { return LeftOut(obj, scope, include_dying); });
    return found;
}

// The object must hold the component its tween kind reads, since nothing here tests for it.
std::vector<float> getInitVals(NObj& obj, TweenType type) {
    NState_Abstract& state = obj.GetAbstractState();
    switch (type) {
        case TweenType::Colour: {
            const CoreMath::Colour colour = state.GetComponent<CColour>().GetColourWorld();
            return {colour.r, colour.g, colour.b, colour.a};
        }
        case TweenType::HSL: {
            const CoreMath::ColourHSL hsl(state.GetComponent<CColour>().GetColourWorld());
            // The HSL step reads three values and keeps the object's own alpha, so the fourth is a
            // filler and not a start alpha.
            return {static_cast<float>(hsl.h), static_cast<float>(hsl.s), static_cast<float>(hsl.l), kCurrentValue};
        }
        case TweenType::MoveX: return {state.GetComponent<CTransform>().GetXYZ().x};
        case TweenType::MoveY: return {state.GetComponent<CTransform>().GetXYZ().y};
        // Both depth kinds start from the same r; this one scales it into z units, while MoveR
        // uses it as it is.
        case TweenType::MoveZ: return {state.GetComponent<CTransform>().GetR() * CTransform::r_to_z()};
        case TweenType::MoveR: return {state.GetComponent<CTransform>().GetR()};
        case TweenType::RotateX: return {state.GetComponent<CTransform>().GetRotation().x};
        case TweenType::RotateY: return {state.GetComponent<CTransform>().GetRotation().y};
        case TweenType::RotateZ: return {state.GetComponent<CTransform>().GetRotation().z};
        case TweenType::ZoomX: return {state.GetComponent<CTransform>().GetScale().x};
        case TweenType::ZoomY: return {state.GetComponent<CTransform>().GetScale().y};
        case TweenType::ZoomZ: return {state.GetComponent<CTransform>().GetScale().z};
        case TweenType::Volume: return {state.GetComponent<CVolume>().val};
        default: TDL_CHECK(false); return {};
    }
}

}  // namespace tdl::TweenHelper
