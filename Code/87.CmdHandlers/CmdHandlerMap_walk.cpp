/*
 * Moves tile objects along one axis of the walk area, turns them, and ties objects to a terrain.
 * Both tile moves go through TileMove, which parses the line once into a Walk and hands it to
 * WalkOne for each sprite or character. WalkOne asks MayWalk, gets a path from the pathfinder, and
 * starts a linear tween in pixels. The object's CTileConfiguration carries the state between
 * steps: its tile, facing, remaining route and the command for the end of the walk. The facing
 * commands write only the direction in that component.
 */
#include <cmath>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreVars.h"
#include "00.Core/VNState/LineMacroOrder.h"
#include "80.Obj/00/NObj.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Terrain/CTerrain.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "87.CmdHandlers/CmdHandlerMap.h"
#include "87.CmdHandlers/CmdHandlerMap_shared.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerTween_shared.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/PathfinderMgr/PathfinderMgr.h"
#include "88.Managers/TweenMgr/TweenHelper.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::NCommands {

namespace {

using namespace MapShared;
using ScriptShared::EvalText;
using Tile = CPathfinderMgr::Tile;

// A missing optional token becomes an empty line, which DispatchFrom ignores.
tstring TextAt(NHelper::TokenView tokens, std::size_t index) {
    return index < tokens.size() ? EvalText(tokens[index]) : tstring();
}

// Runs a part of the walk's line now as one the object stored, on the base parser.
void DispatchFrom(NObj& obj, const tstring& line) {
    if (line.empty()) return;
    ParseHandler handler(obj.getName(), line, LineMacroOrder::Latest());
    // The object's check is attached before the dispatch, as the parser gets the handler only
    // once.
    handler.may_run = obj.QueuedLineCheck();
    ParseHandler::DispatchLineOnBaseParser(handler);
}

// The axis of a tile move, and what differs between the two.
struct Axis {
    // True for columns; the choices between x and y, and between width and height, follow this
    // flag.
    bool x;
    TweenType own;
    TweenType other;
};

// Whether a walk along the axis may start while the object's tweens run: not while it
// walks along the other axis, and with the suffix "2" along the same axis only once its
// route is done.
bool MayWalk(const Axis& axis, bool relative, const CTweenCtrl& tweens, const CTileConfiguration& tiles) {
    if (axis.x) {
        if (relative && tweens.HasTweenOfTypes({TweenType::TileMoveX})) return tiles.destination_route.empty();
        // A plain move may start over a running walk along x; only one along y holds it back.
        return !tweens.HasTweenOfTypes({TweenType::TileMoveY});
    }
    // For rows the other axis is tested first, so a walk along x blocks both the plain and the
    // relative form.
    if (tweens.HasTweenOfTypes({TweenType::TileMoveX})) return false;
    if (relative && tweens.HasTweenOfTypes({TweenType::TileMoveY})) return tiles.destination_route.empty();
    return true;
}

// The facing towards a target tile along the axis; unchanged when the target is the tile.
void Face(const Axis& axis, const Tile& from, const Tile& to, CTileConfiguration& tiles) {
    // Only the walk's own axis counts: going from (3, 5) to (1, 5) along x faces the smaller x.
    if (axis.x && to.x != from.x) {
        tiles.direction = to.x > from.x ? CTileConfiguration::kFacingLargerX : CTileConfiguration::kFacingSmallerX;
    } else if (!axis.x && to.y != from.y) {
        tiles.direction = to.y > from.y ? CTileConfiguration::kFacingLargerY : CTileConfiguration::kFacingSmallerY;
    }
}

// One parsed move, shared read-only by all its targets, so nothing that belongs to a single object
// may be stored in it.
struct Walk {
    Axis axis;
    bool relative = false;
    // The target column or row, or the number of tiles to go when `relative` is set; negative
    // steps go towards smaller indices.
    int n = 0;
    // None, or a time of 0, makes the object's walk speed decide.
    std::optional<TweenInfo::Duration> duration;
    tstring start_command;
    tstring after_command;
    TweenSkipCondition skip = TweenSkipCondition::on_text_skip;
};

void WalkOne(const Walk& walk, NObj& obj) {
    NState_Abstract& state = obj.GetAbstractState(NStateGetMethod::PUSH);
    if (!state.HasComponent<CTileConfiguration>() || !state.HasComponent<CTweenCtrl>()) return;
    CTileConfiguration& tiles = state.GetComponent<CTileConfiguration>();
    // A blocked move is dropped, not queued: neither of its commands runs.
    if (!MayWalk(walk.axis, walk.relative, state.GetComponent<CTweenCtrl>(), tiles)) return;
    CPathfinderMgr& pathfinder = CPathfinderMgr::GetInstance();
    const Tile from = tiles.GetCurrentTileXY();
    Tile to = from;
    // A reference into `to`, so the other coordinate keeps the object's present value and the walk
    // stays straight.
    int& moved = walk.axis.x ? to.x : to.y;
    // From tile (3, 5) along x with n = 2, the target is (5, 5) when relative and (2, 5)
    // otherwise.
    moved = walk.relative ? moved + walk.n : walk.n;
    std::deque<Tile> path = pathfinder.GetTilePath(from, to);
    // With no path there is no tween whose end could run the after command, so it runs at once;
    // the object still turns towards the target.
    if (path.empty()) {
        DispatchFrom(obj, walk.after_command);
        Face(walk.axis, from, to, tiles);
        return;
    }
    const TweenType type = walk.axis.own;
    // The tween works on the pixel position, so the start value is asked for under the plain move
    // type of the axis.
    const std::vector<float> init = TweenHelper::getInitVals(obj, walk.axis.x ? TweenType::MoveX : TweenType::MoveY);
    const auto pixel = pathfinder.GetPixelInfo(to.x, to.y);
    if (init.empty() || !pixel) return;
    const auto texture = state.GetComponent<CSpriteAnimationCtrl>().GetCurrentTextureInfo();
    const int size = texture ? (walk.axis.x ? texture->render_size.x : texture->render_size.y) : 0;
    // The image's centre goes to the tile's pixel plus the object's own offset: pixel 320, width
    // 64 and offset 4 give 320 - 32 + 4 = 292.
    const float end =
        static_cast<float>(walk.axis.x ? pixel->x : pixel->y) - static_cast<float>(size) * 0.5f +
        static_cast<float>(walk.axis.x ? tiles.offset_from_tile_center.x : tiles.offset_from_tile_center.y);
    // The after command is kept on the object until the walk is over, together with the macro
    // order at this moment.
    tiles.command_after_movement = walk.after_command;
    tiles.command_after_movement_macros_seen = LineMacroOrder::Latest();
    // The start command runs before the tween is pushed, and only in gameplay mode.
    if (CoreHelper::CoreVars().gameplaymode) DispatchFrom(obj, walk.start_command);
    TweenInfo::Duration duration = walk.duration.value_or(TweenInfo::Duration{});
    if (duration.time == 0) {
        const std::int32_t speed = state.GetComponent<CSpriteAnimationCtrl>()._data.frames_total_duration_ms_override;
        // Walk speed is milliseconds per tile, so below 1 it cannot yield a duration.
        if (speed < 1) {
            LogOrPrint(L"cannot have duration 0 when walk speed is <= 0", LOG_ERROR);
            return;
        }
        const int tile = walk.axis.x ? pathfinder.GetTileWidth() : pathfinder.GetTileHeight();
        // The time follows the pixels still to cover, not the number of tiles, so an object
        // already under way keeps its pace. From 292 to 420 with tiles 64 wide and speed 250, it
        // is 128 / 64 * 250 = 500 ms.
        duration = {TweenInfo::DurationType::total_time_ms,
                    std::abs(static_cast<double>(end) - init.front()) / tile * speed, duration.one_frame_only};
    }
    // The route is what MayWalk tests before letting another relative move start; `path` is moved
    // from and not to be used after this.
    tiles.destination_route = std::move(path);
    TweenInfo tween(&obj, type, TweenMethod::Linear, duration, {init.front()}, {end}, false);
    TweenShared::PushTo(obj, tween, walk.skip);
    Face(walk.axis, from, to, state.GetComponent<CTileConfiguration>());
}

CommandResult TileMove(const ParseInfo& info, const Axis& axis) {
    NHelper::TokenView span(info.tokens);
    Walk walk{axis, false, 0, std::nullopt, {}, {}, TweenSkipCondition::on_text_skip};
    // The skip word is read before the targets and the optional tokens, because it may stand last
    // on the line.
    walk.skip = TweenHelper::getSkipCondition(span);
    const TweenHelper::TargetObjs targets = TweenHelper::getTargetObjs(span, false);
    const int i = targets.index;
    if (!NHelper::checkTokensAreNumbers(span, {i + 1})) return CommandResult::invalid_tokens;
    if (!WalkAreaExists()) return CommandResult::failed;
    walk.n = IntAt(span, static_cast<std::size_t>(i + 1));
    // The suffix belongs to the command word: `tileMoveX2` is relative, `tileMoveX` is not.
    walk.relative = NHelper::endsWithSuffix2(info.tokens[0]);
    // Going no tiles further succeeds without running the start or after command.
    if (walk.relative && walk.n == 0) return CommandResult::success;
    walk.duration = TweenHelper::getDuration(span, i + 2);
    // Tweens run in pixels, so a speed of 2 on tiles 64 wide becomes 128. This is done once here,
    // since all targets share the Walk.
    if (walk.duration && walk.duration->type == TweenInfo::DurationType::unit_per_sec) {
        CPathfinderMgr& pathfinder = CPathfinderMgr::GetInstance();
        // Tiles per second.
        walk.duration->time *= axis.x ? pathfinder.GetTileWidth() : pathfinder.GetTileHeight();
    }
    // A duration pushes the commands one place on. With the targets ending at token 1 and n at 2,
    // the start command is token 4 after a duration and token 3 without one.
    const auto j = static_cast<std::size_t>(walk.duration ? i + 3 : i + 2);
    walk.start_command = TextAt(span, j);
    walk.after_command = TextAt(span, j + 1);
    for (const auto& obj : targets.objs) {
        // Other kinds of target are passed over, and the command still succeeds.
        if (obj->getNType() == NType::tilemap_cg || obj->getNType() == NType::tilemap_char) WalkOne(walk, *obj);
    }
    return CommandResult::success;
}

}  // namespace

CommandResult Execute_tileMoveX(const ParseInfo& info) {
    return TileMove(info, {true, TweenType::TileMoveX, TweenType::TileMoveY});
}

CommandResult Execute_tileMoveY(const ParseInfo& info) {
    return TileMove(info, {false, TweenType::TileMoveY, TweenType::TileMoveX});
}

CommandResult Execute_direction(const ParseInfo& info) {
    NHelper::TokenView span(info.tokens);
    const TweenHelper::TargetObjs targets = TweenHelper::getTargetObjs(span, false);
    const auto facingToken = static_cast<std::size_t>(targets.index + 1);
    if (facingToken >= span.size()) return CommandResult::invalid_tokens;
    // A word that names no direction is not an error: it faces the objects towards larger y.
    const std::int32_t facing = FacingAt(span, targets.index + 1, CTileConfiguration::kFacingLargerY);
    for (const auto& obj : targets.objs) {
        // The component is looked for in the current state first, so a state is pushed only for
        // objects that will change.
        if (!obj->GetAbstractState().HasComponent<CTileConfiguration>()) continue;
        obj->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CTileConfiguration>().direction = facing;
    }
    return CommandResult::success;
}

CommandResult Execute_lookAt(const ParseInfo& info) {
    NHelper::TokenView span(info.tokens);
    const TweenHelper::TargetObjs targets = TweenHelper::getTargetObjs(span, false);
    const auto targetToken = static_cast<std::size_t>(targets.index + 1);
    if (targetToken >= span.size()) return CommandResult::invalid_tokens;
    const tstring name = EvalText(span[targetToken]);
    const ObjSearchResult search = searchObjWithName(name, {NType::tilemap_cg, NType::tilemap_char}, true);
    if (!search.is_valid_search || !search.foundEntity ||
        !search.foundEntity->GetAbstractState().HasComponent<CTileConfiguration>()) {
        LogOrPrint(fmt::format(L"target: {} does not exist, or is not a tilemap_cg || tilemap_char", name), LOG_ERROR);
        return CommandResult::failed;
    }
    // Copied before the loop, so all objects look at the same tile, even when the looked-at object
    // is itself a target.
    const Tile target = search.foundEntity->GetAbstractState().GetComponent<CTileConfiguration>().GetCurrentTileXY();
    for (const auto& obj : targets.objs) {
        if (!obj->GetAbstractState().HasComponent<CTileConfiguration>()) continue;
        CTileConfiguration& tiles = obj->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CTileConfiguration>();
        // An object on (2, 5) looking at (4, 1) faces larger x, although the row is further away.
        const Tile own = tiles.GetCurrentTileXY();
        // The column decides before the row.
        if (target.x < own.x) {
            tiles.direction = CTileConfiguration::kFacingSmallerX;
        } else if (target.x > own.x) {
            tiles.direction = CTileConfiguration::kFacingLargerX;
        } else if (target.y > own.y) {
            tiles.direction = CTileConfiguration::kFacingLargerY;
        } else if (target.y < own.y) {
            tiles.direction = CTileConfiguration::kFacingSmallerY;
        } else {
            // Reached when both are on one tile, as when an object looks at itself.
            tiles.direction = CTileConfiguration::kFacingNone;
        }
    }
    return CommandResult::success;
}

CommandResult Execute_attachToWalkArea(const ParseInfo& info) {
    NHelper::TokenView span(info.tokens);
    const TweenHelper::TargetObjs targets = TweenHelper::getTargetObjs(span, false);
    const int offsetToken = targets.index + 1;
    // The offset is optional: if the token is no number, the height offset is 0.
    const float offset = NHelper::checkTokensAreNumbers(span, {offsetToken})
                             ? NHelper::parseFloat(span[static_cast<std::size_t>(offsetToken)]).value_or(0.f)
                             : 0.f;
    for (const auto& obj : targets.objs) {
        NState_Abstract& state = obj->GetAbstractState(NStateGetMethod::PUSH);
        // An object without a transform is logged and skipped; the remaining targets are still
        // attached.
        if (!state.HasComponent<CTransform>()) {
            LogOrPrint(fmt::format(L"cannot attach obj: '{}' to walkarea", obj->getName()), LOG_ERROR);
            continue;
        }
        state.EmplaceComponent<CTerrain>()->height_offset = offset;
    }
    return CommandResult::success;
}

}  // namespace tdl::NCommands
