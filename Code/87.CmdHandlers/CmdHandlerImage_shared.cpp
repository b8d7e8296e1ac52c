/*
 * Holds the steps shared by the handlers that create picture objects: reading numbers and options,
 * requesting an image, placing the new object and adding it to the scene. Handlers call Place on
 * the finished object before AddReplacing, so it enters the scene with its position, colour and
 * camera set.
 */
#include "87.CmdHandlers/CmdHandlerImage_shared.h"

#include "80.Obj/00/NObj.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "Platform/Gl/GlVersion.h"

namespace tdl::NCommands::ImageShared {

namespace {
constexpr float kOpaque = 255.f;
constexpr float kWhite = 255.f;
}  // namespace

float NumberAt(const ParseInfo& info, std::size_t index) {
    return NHelper::parseFloat(info.tokens[index]).value_or(0.f);
}

// An empty optional means the caller may go on; a value is the result it must return at once.
std::optional<CommandResult> FetchImage(const ParseInfo& info, const tstring& image) {
    if (info.parse_type != ParseType::own_script) return std::nullopt;
    if (!CTextureMgr::Exists()) return CommandResult::failed;
    return CTextureMgr::GetInstance().TriggerFetchResource_IfNeeded(image, StreamLifetime::temporary);
}

// The suffix "0" on the command word gives alpha 0, otherwise 255.
float StartAlpha(const ParseInfo& info) { return NHelper::endsWithSuffix0(info.tokens[0]) ? 0.f : kOpaque; }

std::optional<CameraRelationship> CameraAt(const ParseInfo& info, int index) {
    return CRenderable::ParseCameraRelationship(info.tokens, index).value;
}

void Place(NObj& made, const ParseInfo& info, float x, float y, float r, std::optional<CameraRelationship> camera) {
    NState_Abstract& state = made.GetAbstractState();
    // Without a value the component keeps its own relationship, so callers wanting a fixed default
    // pass one.
    if (camera) state.GetComponent<CRenderable>()._camera_relationship = *camera;
    CTransform& transform = state.GetComponent<CTransform>();
    transform.SetXY({x, y});
    transform.SetR(r);
    state.GetComponent<CColour>().SetColour({kWhite, kWhite, kWhite, StartAlpha(info)});
}

void RenderOnce(NObj& made) {
    if (platform::gl::ContextEsVersion() > 0) made.RenderIfAlive();
}

CommandResult AddReplacing(const std::shared_ptr<NObj>& made, const std::shared_ptr<NObj>& replaced) {
    // The existence test must come first, as it guards GetInstance. Handlers may pass a null
    // replaced object when the name was not found.
    const bool added = CObjMgr::Exists() && CObjMgr::GetInstance().AddToEntities(made, replaced);
    return added ? CommandResult::success : CommandResult::failed;
}

}  // namespace tdl::NCommands::ImageShared
