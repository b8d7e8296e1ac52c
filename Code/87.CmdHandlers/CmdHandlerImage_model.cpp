/*
 * Creates a model object from a file in the models folder, places it at whole positions and adds
 * it to the scene in place of the one found by name.
 */
#include <cmath>

#include "80.Obj/Model/NModel.h"
#include "87.CmdHandlers/CmdHandlerImage.h"
#include "87.CmdHandlers/CmdHandlerImage_shared.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/HelperTokens.h"

namespace tdl::NCommands {

namespace {

constexpr int kCameraToken = 6;
constexpr const wchar_t* kModelsFolder = L"Models/";

}  // namespace

CommandResult Execute_model(const ParseInfo& info) {
    using namespace ImageShared;
    if (!NHelper::checkTokensAreNumbers(info.tokens, {kXToken, kYToken, kRToken})) return CommandResult::invalid_tokens;
    const tstring name = ScriptShared::EvalText(info.tokens[kNameToken]);
    const ObjSearchResult search = searchObjWithName(name, {NType::model}, true);
    // A refused name ends the command here, before a file read is requested.
    if (!search.is_valid_search) return CommandResult::failed;
    const tstring file = ScriptShared::EvalText(info.tokens[kImageToken]);
    // Only a line of the own_script kind asks for the background read, and a result from it is
    // returned before the model is created. Other lines go straight to Create.
    if (info.parse_type == ParseType::own_script) {
        const NFilepath path = NFilepath::CreateFromScriptPath(kModelsFolder, file);
        if (auto wait = CStreamLoadMgr::TriggerFetchResource_ForCommand(path, StreamLifetime::temporary,
                                                                        StreamDirectory::data)) {
            return *wait;
        }
    }
    const auto made = NModel::Create(name, file);
    if (!made) return CommandResult::failed_assumed_handled;
    made->GetState(NStateGetMethod::PUSH);
    // Rounding is downward, so -1.5 becomes -2. Without a camera option the model keeps the
    // relationship it already has.
    Place(*made, info, std::floor(NumberAt(info, kXToken)), std::floor(NumberAt(info, kYToken)),
          std::floor(NumberAt(info, kRToken)), CameraAt(info, kCameraToken));
    return AddReplacing(made, search.foundEntity);
}

}  // namespace tdl::NCommands
