/*
 * Decides whether an object is drawn while a save screenshot is taken, and reads the camera option
 * word of a command. Both answers rest on state held elsewhere: the engine state and the owner for
 * the first, the installed script side for the second.
 */
#include "81.Components/Renderable/CRenderable.h"

#include <array>
#include <utility>

#include "00.Core/CoreHelper.h"
#include "80.Obj/00/NObj.h"
#include "81.Components/Container.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl {

namespace {

// The option words in the order they are tried.
constexpr std::array<std::pair<const wchar_t*, CameraRelationship>, 5> kCameraWords{{
    {L"on_camera", CameraRelationship::on_camera},
    {L"lock_y", CameraRelationship::lock_y},
    {L"lock_xy", CameraRelationship::lock_xy},
    {L"2DView", CameraRelationship::view_2d},
    {L"3DView", CameraRelationship::view_3d},
}};

}  // namespace

bool CRenderable::IsRenderable() const {
    // Outside the screenshot state the owner is not looked at, so a component without a container
    // still answers true.
    if (CoreHelper::CoreVars().engineState != EngineState::save_screenshot) return true;
    NObj* owner = HasContainer() ? GetContainer()->GetOwnerObj() : nullptr;
    if (!TDL_CHECK_AS_IN(owner != nullptr, "owner", "IsRenderable")) return false;
    const tstring name = owner->getName();
    if (!name.empty() && owner->PassesRenderFilter()) return true;
    LogOrPrint(fmt::format(L"NOT SAVING IN SS: {}", name), LOG_INFO);
    return false;
}

CRenderable::CameraArgument CRenderable::ParseCameraRelationship(NHelper::TokenView tokens, int index) {
    ScriptSide& script = ScriptSide::Installed();
    CameraArgument result;
    for (const auto& [word, value] : kCameraWords) {
        if (!script.IsTokenCmdOption(tokens, index, word)) continue;
        result = {value, true};
        break;
    }
    // This replaces the value but not `matched`: with the flag on, "lock_y" gives on_camera and
    // true, an unrelated token on_camera and false.
    if (script.AutoOnCamera()) result.value = CameraRelationship::on_camera;
    return result;
}

}  // namespace tdl
