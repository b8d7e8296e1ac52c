/*
 * Creates tile maps and the sprites and characters that stand on the walk area, selects that area,
 * and sets walk speeds. A creating handler checks its tokens, waits for its file or image, then
 * looks up the name, so an early return leaves the old object alone. Tile maps enter the scene
 * through ImageShared::AddReplacing, while tile objects go through PlaceOnWalkArea, which makes
 * them children of the pathfinder's walk area object. The pathfinder is the state these commands
 * share: it turns tiles into pixels, so tile objects need a walk area first.
 */
#include "87.CmdHandlers/CmdHandlerMap.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NObj.h"
#include "80.Obj/Sprite/TileChar/NTileChar.h"
#include "80.Obj/Sprite/TileSprite/NTileSprite.h"
#include "80.Obj/Tilemap/NTilemap.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/CmdHandlerImage_shared.h"
#include "87.CmdHandlers/CmdHandlerMap_shared.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/PathfinderMgr/PathfinderMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::NCommands {

namespace MapShared {

// A missing token reads as 0 as well, so the index may lie past the end.
int IntAt(NHelper::TokenView tokens, std::size_t index) {
    return index < tokens.size() ? NHelper::parseInt(tokens[index]).value_or(0) : 0;
}

std::int32_t FacingAt(NHelper::TokenView tokens, int index, std::int32_t otherwise) {
    if (isTokenCmdOption(tokens, index, L"left")) return CTileConfiguration::kFacingSmallerX;
    if (isTokenCmdOption(tokens, index, L"right")) return CTileConfiguration::kFacingLargerX;
    if (isTokenCmdOption(tokens, index, L"up")) return CTileConfiguration::kFacingSmallerY;
    if (isTokenCmdOption(tokens, index, L"down")) return CTileConfiguration::kFacingLargerY;
    return otherwise;
}

// Exists() is asked first, so GetInstance is reached only when there is already a pathfinder.
bool WalkAreaExists() {
    if (CPathfinderMgr::Exists() && CPathfinderMgr::GetInstance().HasWalkAreaWithTiles()) return true;
    LogOrPrint(L"walk area does not exist", LOG_ERROR);
    return false;
}

}  // namespace MapShared

namespace {

using namespace ImageShared;
using namespace MapShared;
using ScriptShared::EvalText;

// tilemap <name> <file> <x> <y> <r> <step>
constexpr int kMapFileToken = 2;
constexpr int kMapStepToken = 6;

// The tile object's tokens after its name (and, for a character, its group).
struct TileTokens {
    int image;
    // Only the start of the run is kept: tile y is read at tile_x + 1 and r at tile_x + 2.
    int tile_x;
    // The y offset follows at offset_x + 1.
    int offset_x;
    int camera;
};

// Places a new tile object on its tile of the walk area and hangs it below the walk area,
// in place of the same-named object `replaced`.
CommandResult PlaceOnWalkArea(const ParseInfo& info, const std::shared_ptr<NObj>& made,
                              const std::shared_ptr<NObj>& replaced, const TileTokens& at) {
    NState_Abstract& state = made->GetAbstractState();
    CRenderable& renderable = state.GetComponent<CRenderable>();
    // A camera token that is absent or is no camera option falls back to camera_mode.
    renderable._camera_relationship = CameraAt(info, at.camera).value_or(CameraRelationship::camera_mode);
    renderable._same_z_resolution = 1;
    const int tile_x = IntAt(info.tokens, static_cast<std::size_t>(at.tile_x));
    const int tile_y = IntAt(info.tokens, static_cast<std::size_t>(at.tile_x + 1));
    CPathfinderMgr& pathfinder = CPathfinderMgr::GetInstance();
    const auto pixel = pathfinder.GetPixelInfo(tile_x, tile_y);
    // A tile without pixel information is refused here, while `replaced` is still untouched, so
    // the old object stays.
    if (!pixel) return CommandResult::failed;
    state.GetComponent<CTileConfiguration>().SetCurrentTileXY({tile_x, tile_y});
    const auto texture = state.GetComponent<CSpriteAnimationCtrl>().GetCurrentTextureInfo();
    // Without a texture the size is zero, and the object's corner, not its centre, lands on the
    // tile's pixel.
    const CoreMath::Vector2<float> size = texture ? CoreMath::Vector2<float>{static_cast<float>(texture->render_size.x),
                                                                             static_cast<float>(texture->render_size.y)}
                                                  : CoreMath::Vector2<float>{};
    const float offset_x = static_cast<float>(IntAt(info.tokens, static_cast<std::size_t>(at.offset_x)));
    const float offset_y = static_cast<float>(IntAt(info.tokens, static_cast<std::size_t>(at.offset_x + 1)));
    CTransform& transform = state.GetComponent<CTransform>();
    // Half the image is taken off so that its centre meets the tile's pixel. With pixel (320,
    // 240), a 64 x 96 image and offsets (4, -8), x is 320 - 32 + 4 = 292 and y is 240 - 48 - 8 =
    // 184. WalkOne computes the end of a walk by the same formula, so the two must change
    // together.
    transform.SetXY({static_cast<float>(pixel->x) - size.x * 0.5f + offset_x,
                     static_cast<float>(pixel->y) - size.y * 0.5f + offset_y});
    transform.SetR(static_cast<float>(IntAt(info.tokens, static_cast<std::size_t>(at.tile_x + 2))));
    state.GetComponent<CColour>().SetColour({255.f, 255.f, 255.f, StartAlpha(info)});
    // Position, colour and camera are set by now, so the first render already uses them.
    RenderOnce(*made);
    if (replaced) replaced->Destroy();
    NObj* area = pathfinder.GetWalkAreaObj();
    // The area pointer is tested before use, so a missing walk area object fails the check instead
    // of being dereferenced.
    if (!TDL_CHECK_AS(area && area->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CNode>().AddChild(made),
                      "CPathfinderMgr::GetInstance().GetWalkAreaObj(). GetAbstractState(NStateGetMethod::PUSH). "
                      "GetComponent<CNode>(). AddChild(obj)")) {
        return CommandResult::failed;
    }
    return CommandResult::success;
}

// A walk speed argument: above 0, else none.
std::optional<float> SpeedAt(const ParseInfo& info, int index) {
    if (!NHelper::checkTokensAreNumbers(info.tokens, {index})) return std::nullopt;
    const auto speed = NHelper::parseFloat(info.tokens[static_cast<std::size_t>(index)]);
    // Written as "not above 0" so that a NaN, for which every comparison is false, is rejected
    // along with 0 and negative numbers.
    if (!speed || !(*speed > 0.f)) return std::nullopt;
    return speed;
}

}  // namespace

CommandResult Execute_tilemap(const ParseInfo& info) {
    const tstring name = EvalText(info.tokens[kNameToken]);
    const ObjSearchResult search = searchObjWithName(name, {NType::tilemap}, true);
    if (!search.is_valid_search) return CommandResult::failed;
    if (!NHelper::checkTokensAreNumbers(info.tokens, {kXToken, kYToken, kRToken, kMapStepToken})) {
        return CommandResult::invalid_tokens;
    }
    const tstring file = EvalText(info.tokens[kMapFileToken]);
    // Only a line of the script itself may wait for the file; for other parse types the map is
    // created straight away.
    if (info.parse_type == ParseType::own_script) {
        // The file the map is made from, as the map resolves it.
        const auto wait = CStreamLoadMgr::TriggerFetchResource_ForCommand(
            NFilepath::CreateFromScriptPath(L"Maps/", file), StreamLifetime::temporary, StreamDirectory::data);
        if (wait) return *wait;
    }
    const auto map = NTilemap::Create(name, file, IntAt(info.tokens, kMapStepToken));
    if (!map) return CommandResult::failed_assumed_handled;
    // The command has no camera token, hence the empty option.
    Place(*map, info, NumberAt(info, kXToken), NumberAt(info, kYToken), NumberAt(info, kRToken), std::nullopt);
    return AddReplacing(map, search.foundEntity);
}

CommandResult Execute_walkArea(const ParseInfo& info) {
    return CPathfinderMgr::GetInstance().setWalkArea(info.tokens[kNameToken]) ? CommandResult::success
                                                                              : CommandResult::failed;
}

CommandResult Execute_setWalkArea_Model(const ParseInfo& info) {
    return CPathfinderMgr::GetInstance().setWalkArea_Model(info.tokens[kNameToken]) ? CommandResult::success
                                                                                    : CommandResult::failed;
}

CommandResult Execute_walkAreaCG(const ParseInfo& info) {
    // Name 1, image 2, tile x, y and r at 3 to 5, offsets at 6 and 7, camera at 8.
    static constexpr TileTokens kTokens{kImageToken, 3, 6, 8};
    if (!NHelper::checkTokensAreNumbers(info.tokens, {3, 4, 5, 6, 7})) return CommandResult::invalid_tokens;
    const tstring image = EvalText(info.tokens[kImageToken]);
    // Waiting comes before the name search and the walk area check, so neither has run when the
    // handler returns to wait.
    if (auto wait = FetchImage(info, image)) return *wait;
    const tstring name = EvalText(info.tokens[kNameToken]);
    const ObjSearchResult search = searchObjWithName(name, {NType::tilemap_cg}, true);
    // The walk area is looked at only for a valid name search, so its error is not logged on top
    // of a name conflict.
    if (!search.is_valid_search || !WalkAreaExists()) return CommandResult::failed;
    // The offsets are handed to the sprite here and read again by PlaceOnWalkArea for its first
    // position.
    const auto sprite = NTileSprite::Create(name, image, {IntAt(info.tokens, 6), IntAt(info.tokens, 7)});
    if (!sprite) return CommandResult::failed;
    return PlaceOnWalkArea(info, sprite, search.foundEntity, kTokens);
}

CommandResult Execute_walkAreaTileChar(const ParseInfo& info) {
    // Token 3 tells the two forms apart: without a collider group it is the column count, a
    // number; with one it is the sheet. In `walkAreaTileChar a sheet 4 4 ...` token 3 is 4 and s
    // is 0; in `walkAreaTileChar a g sheet 4 4 ...` it is `sheet` and s is 1. Every later index
    // moves by s.
    const int s = NHelper::checkTokensAreNumbers(info.tokens, {3}) ? 0 : 1;
    if (!NHelper::checkTokensAreNumbers(info.tokens, {3 + s, 4 + s, 5 + s, 6 + s, 7 + s, 8 + s, 9 + s})) {
        return CommandResult::invalid_tokens;
    }
    // With a group (s = 1) this gives sheet 3, tile x 6, offset x 9 and camera 12; the facing word
    // sits between the offsets and the camera, at 11.
    const TileTokens tokens{2 + s, 5 + s, 8 + s, 11 + s};
    const tstring image = EvalText(info.tokens[static_cast<std::size_t>(tokens.image)]);
    if (auto wait = FetchImage(info, image)) return *wait;
    const tstring name = EvalText(info.tokens[kNameToken]);
    const ObjSearchResult search = searchObjWithName(name, {NType::tilemap_char}, true);
    if (!search.is_valid_search || !WalkAreaExists()) return CommandResult::failed;
    const auto character = NTileChar::Create(name, image, {IntAt(info.tokens, 3 + s), IntAt(info.tokens, 4 + s)},
                                             {IntAt(info.tokens, 8 + s), IntAt(info.tokens, 9 + s)},
                                             FacingAt(info.tokens, 10 + s, CTileConfiguration::kFacingLargerX));
    if (!character) return CommandResult::failed;
    const CommandResult placed = PlaceOnWalkArea(info, character, search.foundEntity, tokens);
    // The collider is added only to a character that was placed.
    if (placed != CommandResult::success) return placed;
    // The copy keeps the parse context of the original line and changes only the tokens, so the
    // collider command runs as if it came from the same place.
    ParseInfo collider = info;
    // Without a group token the character's own name serves as the group.
    collider.tokens = {L"addColliderTile", name, s == 1 ? EvalText(info.tokens[2]) : name};
    // The result of addColliderTile becomes the result of the whole command.
    return CCommandMgr::RunHandler(&CommandTable::addColliderTile, collider);
}

CommandResult Execute_defaultWalkSpeed(const ParseInfo& info) {
    const auto speed = SpeedAt(info, 1);
    if (!speed) return CommandResult::invalid_tokens;
    CoreHelper::SysVars().default_walk_speed_ms_per_unit.setCurVal(*speed);
    return CommandResult::success;
}

CommandResult Execute_walkSpeed(const ParseInfo& info) {
    const auto speed = SpeedAt(info, 2);
    if (!speed) return CommandResult::invalid_tokens;
    const tstring name = EvalText(info.tokens[kNameToken]);
    const ObjSearchResult search = searchObjWithName(name, {NType::tilemap_cg, NType::tilemap_char}, true);
    // Unlike the creating handlers, which accept a name nobody holds yet, this one needs an
    // existing object.
    if (!search.is_valid_search || !search.foundEntity) {
        LogOrPrint(fmt::format(L"target: {} does not exist or is not a valid tilemap_cg or tilemap_char", name),
                   LOG_ERROR);
        return CommandResult::failed;
    }
    if (!TDL_CHECK_AS(CPathfinderMgr::GetInstance().HasWalkAreaObj(),
                      "CPathfinderMgr::GetInstance().HasWalkAreaObj()")) {
        return CommandResult::invalid_tokens;
    }
    NState_Abstract& state = search.foundEntity->GetAbstractState(NStateGetMethod::PUSH);
    // WalkOne reads this field as milliseconds per tile when a move has no duration of its own:
    // 250 means four tiles a second.
    state.GetComponent<CSpriteAnimationCtrl>()._data.frames_total_duration_ms_override = NHelper::floatToInt32(*speed);
    return CommandResult::success;
}

CommandResult Execute_setState(const ParseInfo& /*info*/) { return CommandResult::success; }

}  // namespace tdl::NCommands
