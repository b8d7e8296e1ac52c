/*
 * Builds nine-slice, flowing and sound-driven images, and changes the movement of a flowing image
 * that already exists. The creating handlers check the fixed tokens, look up the name, fetch
 * images, create the object, place it and add it in place of the one found. Optional tokens have
 * no markers, so a running index records which were taken and where the camera option must be
 * read. The changing handler instead writes to the pushed state of the object it finds.
 */
#include <cmath>
#include <vector>

#include "80.Obj/Effects/FlowCG/NFlowCG.h"
#include "80.Obj/Effects/NineCG/NNineCG.h"
#include "80.Obj/Sprite/SoundSprite/NSoundSprite.h"
#include "87.CmdHandlers/CmdHandlerImage.h"
#include "87.CmdHandlers/CmdHandlerImage_shared.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::NCommands {

namespace {

using namespace ImageShared;
using ScriptShared::EvalText;
using ScriptShared::LeadingInteger;

bool IsNumberAt(const ParseInfo& info, std::size_t index) {
    return NHelper::checkTokensAreNumbers(info.tokens, {static_cast<int>(index)});
}

// Reads two neighbouring tokens as integers. Both must exist, so callers check them as numbers
// first.
CoreMath::Vector2<int> PairAt(const ParseInfo& info, int first) {
    return {LeadingInteger(info.tokens[static_cast<std::size_t>(first)]),
            LeadingInteger(info.tokens[static_cast<std::size_t>(first) + 1])};
}

// Logs the error as well as testing, so callers only have to return their failure.
bool SpeedIsZero(int speed) {
    if (speed != 0) return false;
    LogOrPrint(L"movement cannot be 0", LOG_ERROR);
    return true;
}

}  // namespace

CommandResult Execute_ninecg(const ParseInfo& info) {
    constexpr int kCutXToken = 6, kCutYToken = 8, kSizeToken = 10, kStretchToken = 12;
    if (!NHelper::checkTokensAreNumbers(info.tokens, {3, 4, 5, 6, 7, 8, 9, 10, 11})) {
        return CommandResult::invalid_tokens;
    }
    const tstring image = EvalText(info.tokens[kImageToken]);
    if (auto wait = FetchImage(info, image)) return *wait;
    const tstring name = EvalText(info.tokens[kNameToken]);
    const ObjSearchResult search = searchObjWithName(name, {NType::nine_cg}, true);
    if (!search.is_valid_search) return CommandResult::failed;
    int stretch = NNineCG::kStretch;
    int cameraToken = kStretchToken;
    // The stretch type is optional. If token 12 is an unsigned number it is the type and the
    // camera option is read from token 13; otherwise the default type stays and token 12 is tried
    // as the camera option.
    if (NHelper::checkTokensAreUnsignedNumbers(info.tokens, {kStretchToken})) {
        const int given = LeadingInteger(info.tokens[kStretchToken]);
        // A type past the last one is rejected, not clamped, before it can reach Create.
        if (given >= NNineCG::kStretchTypes) return CommandResult::invalid_tokens;
        stretch = given;
        ++cameraToken;
    }
    const auto nine = NNineCG::Create(name, stretch, image, PairAt(info, kCutXToken), PairAt(info, kCutYToken),
                                      PairAt(info, kSizeToken));
    if (!nine) return CommandResult::failed;
    // No fallback camera is given here, so without an option the relationship the object was
    // created with stays.
    Place(*nine, info, NumberAt(info, kXToken), NumberAt(info, kYToken), NumberAt(info, kRToken),
          CameraAt(info, cameraToken));
    return AddReplacing(nine, search.foundEntity);
}

CommandResult Execute_flow_cg(const ParseInfo& info) {
    constexpr std::size_t kSpeedToken = 6, kDirectionToken = 7;
    if (!NHelper::checkTokensAreNumbers(info.tokens, {kXToken, kYToken, kRToken, static_cast<int>(kSpeedToken)})) {
        return CommandResult::invalid_tokens;
    }
    const tstring image = EvalText(info.tokens[kImageToken]);
    if (auto wait = FetchImage(info, image)) return *wait;
    const tstring name = EvalText(info.tokens[kNameToken]);
    const ObjSearchResult search = searchObjWithName(name, {NType::flow_cg}, true);
    if (!search.is_valid_search) return CommandResult::failed;
    const auto flow = NFlowCG::Create(name, image);
    if (!flow) return CommandResult::failed_assumed_handled;
    const int speed = LeadingInteger(info.tokens[kSpeedToken]);
    // The new object is not in the scene yet, so returning here drops it and leaves the existing
    // one of that name as it was.
    if (SpeedIsZero(speed)) return CommandResult::failed;
    sFlowCG& state = flow->GetState();
    state.move_units_per_second = static_cast<float>(speed);
    const bool vertical = isTokenCmdOption(info.tokens, kDirectionToken, L"vertical");
    state.direction = vertical ? 1 : 0;
    // The offset follows the direction word if there is one. With "60 vertical 25" from token 6,
    // the offset is token 8, goes to y, and the camera is read from token 9. With "60 25" it is
    // token 7, goes to x, and the camera is read from token 8.
    std::size_t next = vertical ? kDirectionToken + 1 : kDirectionToken;
    if (next < info.tokens.size() && IsNumberAt(info, next)) {
        (vertical ? state.offset_px.y : state.offset_px.x) = NumberAt(info, next);
        ++next;
    }
    // Positions are rounded down, so -0.5 becomes -1, whereas the sound-driven image below cuts it
    // to 0.
    Place(*flow, info, std::floor(NumberAt(info, kXToken)), std::floor(NumberAt(info, kYToken)),
          std::floor(NumberAt(info, kRToken)), CameraAt(info, static_cast<int>(next)));
    return AddReplacing(flow, search.foundEntity);
}

CommandResult Execute_flow_cg_set(const ParseInfo& info) {
    constexpr int kSpeedToken = 2, kDirectionToken = 3;
    if (!NHelper::checkTokensAreNumbers(info.tokens, {kSpeedToken})) return CommandResult::invalid_tokens;
    const tstring name = EvalText(info.tokens[kNameToken]);
    const ObjSearchResult search = searchObjWithName(name, {NType::flow_cg}, true);
    // This command cannot create the object, so an empty result is an error here, unlike in the
    // creating handlers.
    if (!search.is_valid_search || !search.foundEntity) {
        LogOrPrint(fmt::format(L"flow_cg with name: '{}' does not exist", name), LOG_ERROR);
        return CommandResult::failed;
    }
    const int speed = LeadingInteger(info.tokens[kSpeedToken]);
    if (SpeedIsZero(speed)) return CommandResult::failed;
    // The cast relies on the search above accepting only the flow_cg type.
    sFlowCG& state = static_cast<NFlowCG&>(*search.foundEntity).GetState(NStateGetMethod::PUSH);
    state.move_units_per_second = static_cast<float>(speed);
    // Without either word the direction stays as it was, so a line can change the speed alone.
    if (isTokenCmdOption(info.tokens, kDirectionToken, L"vertical")) {
        state.direction = 1;
    } else if (isTokenCmdOption(info.tokens, kDirectionToken, L"horizontal")) {
        state.direction = 0;
    }
    return CommandResult::success;
}

CommandResult Execute_sound_cg(const ParseInfo& info) {
    constexpr std::size_t kSoundToken = 6, kIntervalToken = 7, kTransitionToken = 8;
    constexpr std::int32_t kCrossFade = 1;
    if (!NHelper::checkTokensAreNumbers(info.tokens, {kXToken, kYToken, kRToken, static_cast<int>(kIntervalToken)})) {
        return CommandResult::invalid_tokens;
    }
    const tstring name = EvalText(info.tokens[kNameToken]);
    const ObjSearchResult search = searchObjWithName(name, {NType::sound_cg}, true);
    if (!search.is_valid_search) return CommandResult::failed;
    const tstring& sound = info.tokens[kSoundToken];
    const ObjSearchResult soundSearch = searchObjWithName(
        sound, {NType::sound_effect, NType::sound_voice, NType::sound_bgvoice, NType::sysBackgroundMusic}, true);
    // Only the validity of the search is tested, not foundEntity, so a valid search that finds no
    // object is accepted.
    if (!soundSearch.is_valid_search) {
        LogOrPrint(fmt::format(L"{} is not an audio object", sound), LOG_ERROR);
        return CommandResult::failed;
    }
    const std::int32_t interval = LeadingInteger(info.tokens[kIntervalToken]);
    const std::size_t n = info.tokens.size();
    // Two numbers in a row mean that the first is the transition. In "0 20 a.png" the transition
    // is 0 and the pairs start at token 9; in "20 a.png" the cross-fade default applies and they
    // start at token 8.
    const bool hasTransition =
        kTransitionToken + 1 < n && IsNumberAt(info, kTransitionToken) && IsNumberAt(info, kTransitionToken + 1);
    const std::int32_t transition = hasTransition ? LeadingInteger(info.tokens[kTransitionToken]) : kCrossFade;
    // The main image is the first entry, with threshold 0, ahead of the pairs read below.
    std::vector<NSoundSprite::Info> infos{{0, info.tokens[kImageToken]}};
    std::size_t i = hasTransition ? kTransitionToken + 1 : kTransitionToken;
    // Pairs of a threshold and an image; a number followed by a number ends them.
    while (i + 1 < n) {
        if (!IsNumberAt(info, i)) return CommandResult::invalid_tokens;
        // Here i stays on the first of the two numbers, which is then read as the look-ahead.
        if (IsNumberAt(info, i + 1)) break;
        infos.push_back({LeadingInteger(info.tokens[i]), EvalText(info.tokens[i + 1])});
        i += 2;
    }
    std::int32_t lookahead = 0;
    // A number left after the pairs is the look-ahead. In "20 a.png 40 b.png 150" from token 8,
    // two pairs move i to 12, 150 is taken, and i ends at 13 for the camera option.
    if (i < n && IsNumberAt(info, i)) lookahead = LeadingInteger(info.tokens[i++]);
    if (info.parse_type == ParseType::own_script) {
        // The images are requested only after the whole list has been read, so a malformed pair is
        // rejected before a fetch starts. The first result returned ends the command.
        for (const NSoundSprite::Info& entry : infos) {
            if (auto wait = FetchImage(info, entry.image)) return *wait;
        }
    }
    const auto sprite = NSoundSprite::Create(name, sound, interval, lookahead, infos, transition);
    if (!sprite) return CommandResult::failed;
    Place(*sprite, info, std::trunc(NumberAt(info, kXToken)), std::trunc(NumberAt(info, kYToken)),
          std::trunc(NumberAt(info, kRToken)),
          CameraAt(info, static_cast<int>(i)).value_or(CameraRelationship::camera_mode));
    RenderOnce(*sprite);
    return AddReplacing(sprite, search.foundEntity);
}

}  // namespace tdl::NCommands
