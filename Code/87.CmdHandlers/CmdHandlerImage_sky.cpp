/*
 * Swaps the scene's skybox for a new one built from its face images, fetching every face before
 * anything is created, so that a script line still waiting for an image leaves the present sky in
 * place.
 */
#include <array>

#include "80.Obj/Effects/Skybox/NSkybox.h"
#include "81.Components/Colour/CColour.h"
#include "87.CmdHandlers/CmdHandlerImage.h"
#include "87.CmdHandlers/CmdHandlerImage_shared.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "88.Managers/ObjMgr/ObjHelper.h"

namespace tdl::NCommands {

CommandResult Execute_sky(const ParseInfo& info) {
    const std::shared_ptr<NObj> present = getObjWithNType(NType::sysSkybox);
    std::array<tstring, NSkybox::kFaces> faces;
    // Token 0 is the command word, so face 0 comes from token 1, face 1 from token 2 and so on.
    for (std::size_t face = 0; face < faces.size(); ++face) faces[face] = ScriptShared::EvalText(info.tokens[face + 1]);
    for (const tstring& face : faces) {
        if (auto wait = ImageShared::FetchImage(info, face)) return *wait;
    }
    const auto made = NSkybox::Create(NSkybox::kName, faces);
    if (!made) return CommandResult::failed_assumed_handled;
    made->GetState(NStateGetMethod::PUSH)
        .GetComponent<CColour>()
        .SetColour({255.f, 255.f, 255.f, ImageShared::StartAlpha(info)});
    return ImageShared::AddReplacing(made, present);
}

}  // namespace tdl::NCommands
