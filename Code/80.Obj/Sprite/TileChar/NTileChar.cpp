/*
 * Animates a walking character from a sheet with one row of frames for each state. Create loads
 * the sheet, fills the table of states and shows the first frame. From then on Update derives the
 * state name and facing from the running tile-move tweens, advances a clock kept in obj_data, and
 * turns the clock into a frame index that ShowFrame maps to a region of the sheet. The state name
 * and direction belong to the line state, while the table, sheet and clock belong to the object
 * and are shared by its states.
 */
#include "80.Obj/Sprite/TileChar/NTileChar.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "80.Obj/00/SceneSide.h"
#include "80.Obj/Sprite/Basic/SpriteShape.h"
#include "80.Obj/Sprite/TileSprite/TileWalk.h"
#include "81.Components/Buffers/CSpriteBuffer.h"
#include "81.Components/Location/CLocation.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

using Info = NTileChar::StateAnimationInfo;

enum AnimationTimeType : std::int32_t { kMilliseconds = 0, kTimesWalkTime = 1, kTimesFrames = 2 };

// Length of one full cycle, counted in walk times per tile: a walk cycle spans two tiles, and an
// idle cycle lasts as long as three.
constexpr float kIdleCycles = 3.f;
constexpr float kWalkCycles = 2.f;

// The eight states of a sheet, their rows from the top, in the order they are made.
constexpr struct {
    const wchar_t* name;
    std::int32_t row;
    float cycles;
} kStates[] = {
    {L"down.idle", 0, kIdleCycles},  {L"down.walk", 4, kWalkCycles},  {L"up.idle", 1, kIdleCycles},
    {L"up.walk", 5, kWalkCycles},    {L"left.idle", 2, kIdleCycles},  {L"left.walk", 6, kWalkCycles},
    {L"right.idle", 3, kIdleCycles}, {L"right.walk", 7, kWalkCycles},
};

const wchar_t* IdleStateOf(std::int32_t direction) {
    switch (direction) {
        case CTileConfiguration::kFacingLargerY: return L"down.idle";
        case CTileConfiguration::kFacingSmallerY: return L"up.idle";
        case CTileConfiguration::kFacingSmallerX: return L"left.idle";
        default: return L"right.idle";
    }
}

// Only the start of the name counts, so idle and walk states of one side give the same direction;
// a name with none of the three prefixes faces larger y.
std::int32_t DirectionOfState(const tstring& name) {
    if (name.starts_with(L"left")) return CTileConfiguration::kFacingSmallerX;
    if (name.starts_with(L"right")) return CTileConfiguration::kFacingLargerX;
    if (name.starts_with(L"up")) return CTileConfiguration::kFacingSmallerY;
    return CTileConfiguration::kFacingLargerY;
}

// The last running tween of the type: whether it runs towards smaller values.
std::optional<bool> TowardsSmaller(const CTweenCtrl& tweens, TweenType type) {
    // Nothing means that no such tween exists, which lets ChooseState go on to the next axis;
    // false means that there is one and it does not run towards smaller values.
    if (!tweens.HasTweenOfTypes({type})) return std::nullopt;
    std::optional<bool> smaller;
    for (const TweenInfo& tween : tweens.GetRunningTweens()) {
        if (tween.tweenType != type || tween.initVals.empty() || tween.destVals.empty()) continue;
        // Later tweens overwrite earlier ones. A move from 5 to 3 is towards smaller values; equal
        // ends are not.
        smaller = tween.initVals[0] > tween.destVals[0];
    }
    // A tween of the type without usable values still counts as a move, towards larger values.
    return smaller.value_or(false);
}

}  // namespace

sTileChar::sTileChar() { SpriteShape::EmplaceTileComponents(*this); }

NTileChar::NTileChar(const tstring& name) : StateObj<sTileChar>(NType::tilemap_char, name) {}

NTileChar::~NTileChar() = default;

// The value's unit depends on its type: 2 means 2 ms, or 800 ms at a walk time of 400 ms, or 16 ms
// for 8 frames.
float NTileChar::animation_total_time_ms(const StateAnimationInfo& info, std::int32_t walk_ms) {
    switch (info.animation_time.type) {
        case kMilliseconds: return info.animation_time.value;
        case kTimesWalkTime: return info.animation_time.value * static_cast<float>(walk_ms);
        case kTimesFrames: return info.animation_time.value * static_cast<float>(info.total_frames);
        default: TDL_CHECK(false); return 0.f;
    }
}

// The region is in fractions of the sheet, with rows counted from the top but y measured from the
// bottom. For a 256x512 sheet of 32x64 frames, row 4 and index 2 give x = 64 / 256 = 0.25 and y =
// (8 - 4 - 1) * 64 / 512 = 0.375, with width and height 0.125.
CoreMath::Rect<float> NTileChar::FrameRegion(const CoreMath::Vector2<int>& sheet, const CoreMath::Vector2<int>& frame,
                                             std::int32_t row, std::int32_t index) {
    if (sheet.x <= 0 || sheet.y <= 0 || frame.y <= 0) return {};
    const auto w = static_cast<float>(sheet.x);
    const auto h = static_cast<float>(sheet.y);
    const std::int32_t rows = sheet.y / frame.y;
    return {static_cast<float>(index) * static_cast<float>(frame.x) / w,
            static_cast<float>(rows - row - 1) * static_cast<float>(frame.y) / h, static_cast<float>(frame.x) / w,
            static_cast<float>(frame.y) / h};
}

std::shared_ptr<NTileChar> NTileChar::Create(const tstring& name, const tstring& filepath,
                                             const CoreMath::Vector2<int>& frame_size_px,
                                             const CoreMath::Vector2<int>& offset_from_tile_center,
                                             std::int32_t direction) {
    auto obj = std::make_shared<NTileChar>(name);
    // Both sides are divisors below, for the row and column counts, so zero must be turned away
    // here.
    if (frame_size_px.x < 1 || frame_size_px.y < 1) {
        obj->Destroy();
        return nullptr;
    }
    ObjData& data = obj->obj_data;
    data.frame_size_px = frame_size_px;
    data.sheet_path = NFilepath::CreateFromScriptPath(L"Images/", filepath);
    data.sheet = CTextureMgr::PooledResource(data.sheet_path, StreamLifetime::temporary);
    if (!data.sheet) {
        LogOrPrint(fmt::format(L"texture does not exist: {}", data.sheet_path.GetText()), LOG_ERROR);
        obj->Destroy();
        return nullptr;
    }
    const CoreMath::Vector2<int> sheet = data.sheet->getTextureSize();
    // A sheet of walk rows only, as many are drawn, shows a strip below its picture while
    // the character walks: the author hears of it once, when the character is made.
    if (const std::int32_t rows = sheet.y / frame_size_px.y; rows < static_cast<std::int32_t>(std::size(kStates))) {
        LogOrPrint(fmt::format(L"tile character '{}': its sheet {} has {} rows of {}-pixel frames, not 8 (idle down, "
                               L"up, left, right, then walk down, up, left, right)",
                               name, data.sheet_path.GetText(), rows, frame_size_px.y),
                   LOG_WARNING);
    }
    sTileChar& state = obj->GetState(NStateGetMethod::PUSH);
    const std::int32_t columns = sheet.x / frame_size_px.x;
    // The 1 is kTimesWalkTime, so the cycles are multiplied by the walk time. All states get the
    // full column count as their frames; a sheet narrower than one frame gives 0 columns, and the
    // character then holds frame 0.
    for (const auto& entry : kStates) data.state_animation_infos[entry.name] = {entry.row, columns, {1, entry.cycles}};
    CTileConfiguration& tiles = state.GetComponent<CTileConfiguration>();
    tiles.direction = direction;
    state._state_name = IdleStateOf(direction);
    const auto found = data.state_animation_infos.find(state._state_name);
    if (!TDL_CHECK_AS_IN(found != data.state_animation_infos.end(),
                         "obj_data.state_animation_infos.find(cur_state) != obj_data.state_animation_infos.end()",
                         "Create")) {
        obj->Destroy();
        return nullptr;
    }
    // SizeToPicture below reads the texture set here, so the frame has to be shown first.
    obj->ShowFrame(found->second, 0);
    // CycleMs reads this as the walk time, so it is set before the Update call below.
    state.GetComponent<CSpriteAnimationCtrl>()._data.frames_total_duration_ms_override = TileWalk::WalkTimePerTileMs();
    tiles.offset_from_tile_center = offset_from_tile_center;
    SpriteShape::SizeToPicture(state);
    obj->Update();
    return obj;
}

// The name lasts only if it agrees with the tweens and the direction, since the next Update
// chooses the state anew from those. The direction is not changed here.
void NTileChar::SetStateName(const tstring& name) { GetState(NStateGetMethod::PUSH)._state_name = name; }

// A move along x wins over one along y, and either wins over idling. Without a move the direction
// passes through unchanged, so a character that stops keeps facing the way it last walked.
std::pair<tstring, std::int32_t> NTileChar::ChooseState(const CTweenCtrl& tweens, std::int32_t direction) {
    if (const auto left = TowardsSmaller(tweens, TweenType::TileMoveX)) {
        return *left ? std::pair{tstring(L"left.walk"), std::int32_t{CTileConfiguration::kFacingSmallerX}}
                     : std::pair{tstring(L"right.walk"), std::int32_t{CTileConfiguration::kFacingLargerX}};
    }
    if (const auto up = TowardsSmaller(tweens, TweenType::TileMoveY)) {
        return *up ? std::pair{tstring(L"up.walk"), std::int32_t{CTileConfiguration::kFacingSmallerY}}
                   : std::pair{tstring(L"down.walk"), std::int32_t{CTileConfiguration::kFacingLargerY}};
    }
    switch (direction) {
        case CTileConfiguration::kFacingSmallerX: return {L"left.idle", direction};
        case CTileConfiguration::kFacingLargerX: return {L"right.idle", direction};
        case CTileConfiguration::kFacingSmallerY: return {L"up.idle", direction};
        default: return {L"down.idle", direction};
    }
}

// Callers divide by the cycle and by the frame count, so a length that is zero, negative or not
// finite, or a state without frames, gives nothing.
std::optional<float> NTileChar::CycleMs(const StateAnimationInfo& info) {
    const std::int32_t walk_ms =
        CurrentState().GetComponent<CSpriteAnimationCtrl>()._data.frames_total_duration_ms_override;
    const float length = animation_total_time_ms(info, walk_ms);
    if (!std::isfinite(length) || length <= 0 || info.total_frames < 1) return std::nullopt;
    return length;
}

const NTileChar::StateAnimationInfo& NTileChar::InfoOf(const tstring& name) const {
    // A state the table does not name has no frames: the character shows frame 0 of row 0.
    static const StateAnimationInfo none{0, 0, {}};
    const auto found = obj_data.state_animation_infos.find(name);
    return found == obj_data.state_animation_infos.end() ? none : found->second;
}

void NTileChar::ShowFrame(const StateAnimationInfo& info, std::int32_t index) {
    // Without a sheet the size is zero, for which FrameRegion returns an empty region.
    const CoreMath::Vector2<int> sheet = obj_data.sheet ? obj_data.sheet->getTextureSize() : CoreMath::Vector2<int>{};
    CurrentState().GetComponent<CSpriteAnimationCtrl>().SetTexture(
        obj_data.sheet, FrameRegion(sheet, obj_data.frame_size_px, info.row_index, index));
}

void NTileChar::Update() {
    UpdateState();
    sTileChar& state = CurrentState();
    const tstring previous = state._state_name;
    CTileConfiguration& tiles = state.GetComponent<CTileConfiguration>();
    const auto [name, direction] = ChooseState(state.GetComponent<CTweenCtrl>(), tiles.direction);
    tiles.direction = direction;
    float& clock = obj_data.frame_time_passed_ms;
    if (name != previous) {
        sTileChar& pushed = GetState(NStateGetMethod::PUSH);
        pushed._state_name = name;
        // The new state goes on from the whole frames already shown.
        const Info& next = InfoOf(name);
        const auto cycle = CycleMs(next);
        // Rounds down in frames of the new state. With 8 frames and a walk time of 400 ms a walk
        // frame lasts 800 / 8 = 100 ms, so a clock of 370 becomes 300 and the walk starts at the
        // beginning of frame 3.
        clock = cycle ? clock - std::fmod(clock, *cycle / static_cast<float>(next.total_frames)) : 0.f;
        pushed.GetComponent<CTileConfiguration>().direction = DirectionOfState(name);
    }
    sTileChar& current = CurrentState();
    const Info& info = InfoOf(current._state_name);
    const auto cycle = CycleMs(info);
    // Resetting the clock makes a later state with a valid cycle start from its first frame.
    if (!cycle) {
        clock = 0;
        ShowFrame(info, 0);
        return;
    }
    // A walk outside the current screen space holds its frame, unless a tween of the
    // current screen space moves it; idle states always animate.
    const bool idle = current._state_name.find(L"idle") != tstring::npos;
    if (idle || current.GetComponent<CLocation>().IsInCurrentScreenSpace() ||
        current.GetComponent<CTweenCtrl>().HasTweensInCurrentScreenSpace()) {
        const double delta = SceneSide::Installed().UpdateDeltaMs();
        // Wrapping also brings back a clock left over from a longer cycle: 1100 from an idle state
        // plus 16 becomes 316 in an 800 ms walk.
        clock = static_cast<float>(std::fmod(static_cast<double>(clock) + delta, *cycle));
    }
    const auto index = static_cast<std::int32_t>(std::floor(clock / *cycle * static_cast<float>(info.total_frames)));
    // The clamp matters when the clock was held and not wrapped: 1100 in an 800 ms cycle of 8
    // frames gives index 11, shown as 7.
    ShowFrame(info, std::clamp(index, 0, info.total_frames - 1));
}

void NTileChar::Render() {
    // Made at the first draw, so a character that is never drawn has no buffer.
    if (!_buffer) _buffer = std::make_shared<CSpriteBuffer>();
    _buffer->Render(*this);
}

}  // namespace tdl
