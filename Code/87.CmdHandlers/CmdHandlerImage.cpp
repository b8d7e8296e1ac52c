/*
 * Creates backgrounds, pictures and objects without a picture from script lines. The first two
 * differ in how they read their numbers, then share one path that fetches the image, looks up the
 * name, creates and places the sprite, and renders it before adding it to the scene. The object
 * without a picture follows the same order but needs no fetch.
 */
#include "87.CmdHandlers/CmdHandlerImage.h"

#include <cmath>

#include "80.Obj/Empty/NEmpty.h"
#include "80.Obj/Sprite/Basic/NSprite.h"
#include "87.CmdHandlers/CmdHandlerImage_shared.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperTokens.h"

namespace tdl::NCommands {

namespace {

using namespace ImageShared;
using ScriptShared::EvalText;

constexpr int kFirstPlaceToken = kXToken;
constexpr int kPlaceNumbers = 3;  // x, y, r
constexpr int kCgCameraToken = 6;
constexpr int kEmptyFirstPlaceToken = 2;
constexpr int kEmptyCameraToken = 5;

struct Placement {
    float x = 0;
    float y = 0;
    float r = 0;
};

// The three numbers from `first` on; the caller has checked them.
Placement PlacementFrom(const ParseInfo& info, int first) {
    return {NumberAt(info, first), NumberAt(info, first + 1), NumberAt(info, first + 2)};
}

CommandResult CreateSprite_ForCommand(const ParseInfo& info, NType type, const tstring& name, const Placement& place,
                                      std::optional<CameraRelationship> camera) {
    const tstring image = EvalText(info.tokens[kImageToken]);
    // Fetching comes first, so a result from it ends the command before the name is looked up or a
    // sprite exists.
    if (auto wait = FetchImage(info, image)) return *wait;
    const ObjSearchResult search = searchObjWithName(name, {type}, true);
    if (!search.is_valid_search) return CommandResult::failed;
    const auto sprite = NSprite::Create(type, name, image);
    if (!sprite) return CommandResult::failed;
    Place(*sprite, info, place.x, place.y, place.r, camera.value_or(CameraRelationship::camera_mode));
    // The render comes before the sprite is handed over, while the object it replaces has not yet
    // been given up.
    RenderOnce(*sprite);
    return AddReplacing(sprite, search.foundEntity);
}

}  // namespace

CommandResult Execute_bg(const ParseInfo& info) {
    int index = kFirstPlaceToken;
    float values[kPlaceNumbers] = {};
    // Numbers are optional from the right, and those not given stay 0. After "10.9 -3.7" and then
    // a camera option, x is 10, y is -3, r is 0, and index has moved from 3 to 5, where the option
    // is read.
    for (float& value : values) {
        if (!NHelper::checkTokensAreNumbers(info.tokens, {index})) break;
        value = std::trunc(NumberAt(info, index++));
    }
    return CreateSprite_ForCommand(info, NType::bg, EvalText(info.tokens[kNameToken]),
                                   {values[0], values[1], values[2]}, CameraAt(info, index));
}

CommandResult Execute_cg(const ParseInfo& info) {
    // Unlike a background, all three numbers are required and keep their fractions, so 10.5 stays
    // 10.5.
    if (!NHelper::checkTokensAreNumbers(info.tokens, {kFirstPlaceToken, kFirstPlaceToken + 1, kFirstPlaceToken + 2})) {
        return CommandResult::invalid_tokens;
    }
    return CreateSprite_ForCommand(info, NType::cg, EvalText(info.tokens[kNameToken]),
                                   PlacementFrom(info, kFirstPlaceToken), CameraAt(info, kCgCameraToken));
}

CommandResult Execute_empty(const ParseInfo& info) {
    const tstring name = EvalText(info.tokens[kNameToken]);
    // With no image token, the numbers start at token 2 and the camera option moves up to token 5.
    if (!NHelper::checkTokensAreNumbers(
            info.tokens, {kEmptyFirstPlaceToken, kEmptyFirstPlaceToken + 1, kEmptyFirstPlaceToken + 2})) {
        return CommandResult::invalid_tokens;
    }
    const ObjSearchResult search = searchObjWithName(name, {NType::empty}, true);
    if (!search.is_valid_search) return CommandResult::failed;
    const auto empty = NEmpty::Create(name);
    const Placement place = PlacementFrom(info, kEmptyFirstPlaceToken);
    Place(*empty, info, place.x, place.y, place.r,
          CameraAt(info, kEmptyCameraToken).value_or(CameraRelationship::camera_mode));
    RenderOnce(*empty);
    return AddReplacing(empty, search.foundEntity);
}

}  // namespace tdl::NCommands
