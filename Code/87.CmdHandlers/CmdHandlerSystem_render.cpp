/*
 * Writes what scripts choose for rendering and collision into the system variables: switches,
 * clear colours and two distance filters. Three helpers do the work, each given a pointer to the
 * SysVars member to write, so most commands only name their member. Each helper checks its tokens
 * before it writes, so a refused command leaves the old setting in place. A few commands do
 * nothing but return a fixed result.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NObj.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerSystem.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// The rendering switches and clear colours scripts set for the lines that follow, and the
// distance filters of rendering and collision detection.

namespace tdl::NCommands {

namespace {

// A true/false switch of the system settings, written at the current line.
CommandResult SetSwitch(const ParseInfo& info, LineTrackVar<bool> SysVars::*member) {
    // Without this check any token other than "true" would quietly be stored as false.
    if (!NHelper::checkTokensAreBools(info.tokens, {1})) return CommandResult::invalid_tokens;
    (CoreHelper::SysVars().*member).setCurVal(info.tokens[1] == L"true");
    return CommandResult::success;
}

CommandResult SetColour(const ParseInfo& info, LineTrackVar<CoreMath::Colour> SysVars::*member) {
    const NHelper::TokenColour colour = NHelper::getColourFromTokens(info.tokens, 1);
    if (colour.failed) return CommandResult::invalid_tokens;
    (CoreHelper::SysVars().*member).setCurVal(colour.colour);
    return CommandResult::success;
}

// The square of a distance as the filters keep it: in 64 bits, so that no distance wraps to
// a negative bound that would filter everything out, and at most the greatest int32 the
// setting holds (and saves).
std::int32_t SquaredDistanceBound(std::int64_t distance) {
    // The cap takes effect from 46341 on: 46340 squared is 2147395600 and still fits, while 46341
    // squared is 2147488281 and becomes 2147483647. The sign of a distance is lost in squaring, so
    // -5 gives 25 just as 5 does.
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::min(distance * distance, kMax));
}

CommandResult SetDistanceFilter(const ParseInfo& info, LineTrackVar<SysVars::DistanceFilterObj> SysVars::*member) {
    // The token is used as written, without evaluation. The filter stores this name and not the
    // object, so it does not keep the object alive.
    const tstring& name = info.tokens[1];
    const std::shared_ptr<NObj> obj = getObjWithName(name);
    if (!obj) {
        LogOrPrint(fmt::format(L"obj: '{}' doesn't exist.", name), LOG_ERROR);
        return CommandResult::invalid_tokens;
    }
    // An object without a transform has no position to measure a distance from.
    if (!obj->GetAbstractState().HasComponent<CTransform>()) {
        LogOrPrint(fmt::format(L"obj: '{}' doesn't have transform.", name), LOG_ERROR);
        return CommandResult::invalid_tokens;
    }
    // Tested after the object, so a command with both a wrong name and a wrong number logs the
    // name.
    if (!NHelper::checkTokensAreNumbers(info.tokens, {2})) return CommandResult::invalid_tokens;
    const std::int32_t bound = SquaredDistanceBound(ScriptShared::LeadingInteger(info.tokens[2]));
    (CoreHelper::SysVars().*member).setCurVal(SysVars::DistanceFilterObj{name, bound, false});
    return CommandResult::success;
}

}  // namespace

CommandResult Execute_allowRender(const ParseInfo& info) { return SetSwitch(info, &SysVars::allow_render); }

CommandResult Execute_objectDepthTest(const ParseInfo& info) { return SetSwitch(info, &SysVars::use_depth_test); }

CommandResult Execute_objectSortByCameraZ(const ParseInfo& info) {
    if (!NHelper::checkTokensAreBools(info.tokens, {1})) return CommandResult::invalid_tokens;
    SysVars& sys = CoreHelper::SysVars();
    // Only switching on is refused; "false" passes whatever the shader setting is, so sorting can
    // be switched off at any time.
    if (info.tokens[1] == L"true" && sys.shader_auto_applied.getCurVal(true).shader) {
        LogOrPrint(tstring(L"cannot use objectSortByCameraZ when shader_auto_applied true"), LOG_ERROR);
        return CommandResult::failed;
    }
    return SetSwitch(info, &SysVars::object_sort_by_camera_z);
}

// Accepted without effect, so a script that contains it carries on.
CommandResult Execute_onCameraToFront(const ParseInfo&) { return CommandResult::success; }

CommandResult Execute_clearRGB(const ParseInfo& info) { return SetColour(info, &SysVars::clear); }

CommandResult Execute_windowClearRGB(const ParseInfo& info) { return SetColour(info, &SysVars::windowClearColour); }

CommandResult Execute_renderFilterObj(const ParseInfo& info) {
    return SetDistanceFilter(info, &SysVars::render_filter_from_obj);
}

CommandResult Execute_collisionFilterObj(const ParseInfo& info) {
    return SetDistanceFilter(info, &SysVars::collision_filter_from_obj);
}

CommandResult Execute_filepathPrefix(const ParseInfo&) { return CommandResult::not_implemented; }

CommandResult Execute_createDummyCG(const ParseInfo&) { return CommandResult::deprecated; }

}  // namespace tdl::NCommands
