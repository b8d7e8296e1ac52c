/*
 * Supplies the steps that commands creating UI objects go through before and after the object is
 * made. Beforehand, a handler takes the default resources, checks that all three images are named
 * and starts the read of their files. Afterwards, the camera option and the start colour are
 * written into the new object's state. The helpers keep nothing between calls.
 */
#include "87.CmdHandlers/CmdHandlerUI_shared.h"

#include <utility>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NObj.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Renderable/CRenderable.h"
#include "87.CmdHandlers/CmdHandlerImage_shared.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::NCommands::UIShared {

namespace {
constexpr float kWhite = 255.f;
}  // namespace

UIBasicRes DefaultResources() {
    return CoreHelper::SysVars_Exists() ? CoreHelper::SysVars().resources.getCurVal(true) : UIBasicRes();
}

bool NamesItsImages(const ParseInfo& info, const tstring& name, const UIBasicRes& resources) {
    const std::pair<const tstring*, const wchar_t*> images[] = {
        {&resources.image_untouched, L"image"},
        {&resources.image_touched, L"touched image"},
        {&resources.image_clicked, L"clicked image"},
    };
    // Gathers all the gaps before logging, so one message covers them: with only the touched image
    // named, it reads `image, clicked image`.
    tstring missing;
    for (const auto& [image, word] : images) {
        if (!image->empty()) continue;
        if (!missing.empty()) missing += L", ";
        missing += word;
    }
    if (missing.empty()) return true;
    LogOrPrint(fmt::format(L"{}: '{}' is not made: it has no {} (none on its line, none set by touchableRes){}",
                           info.tokens.at(0), name, missing, ScriptShared::LinePlace(info)),
               LOG_ERROR);
    return false;
}

std::optional<CommandResult> FetchResources(const ParseInfo& info, const UIBasicRes& resources) {
    // Lines from any other source skip the background read and go straight on.
    if (info.parse_type != ParseType::own_script) return std::nullopt;
    return UIBasicRes::TriggerFetchResources(resources);
}

// A matched option moves the index even when it carries no value; the object's relationship
// changes only when there is a value.
int ApplyCamera(NObj& made, const ParseInfo& info, int index) {
    const CRenderable::CameraArgument camera = CRenderable::ParseCameraRelationship(info.tokens, index);
    if (camera.value) made.GetAbstractState().GetComponent<CRenderable>()._camera_relationship = *camera.value;
    return camera.matched ? index + 1 : index;
}

// The object must already have a colour component. Only the alpha depends on the command word.
void Colour(NObj& made, const ParseInfo& info) {
    made.GetAbstractState().GetComponent<CColour>().SetColour({kWhite, kWhite, kWhite, ImageShared::StartAlpha(info)});
}

}  // namespace tdl::NCommands::UIShared
