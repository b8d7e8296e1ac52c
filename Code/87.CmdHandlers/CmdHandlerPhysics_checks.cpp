/*
 * Reads the script lines that register or remove collision checks between two collider groups, and
 * those that change the two physics settings. The start, continue and exit commands share AddCheck
 * and differ only in the collision type; the face command first picks optional sides and a
 * condition out of the line. The checks are held by the CColliderMgr singleton and the settings by
 * the system variables, so the handlers keep no state between calls.
 */
#include <array>
#include <unordered_set>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "87.CmdHandlers/CmdHandlerPhysics.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "88.Managers/ColliderMgr/ColliderMgr.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperTokens.h"

// The collision-check commands and the two physics settings.

namespace tdl::NCommands {

namespace {

using ScriptShared::EvalText;

constexpr int kLhsGroup = 1;
constexpr int kRhsGroup = 2;
constexpr int kFirstAfterGroups = 3;

// The face keywords in the order they are taken, with their sides.
struct FaceKeyword {
    const wchar_t* option;
    int direction;
};
constexpr std::array<FaceKeyword, 4> kFaceKeywords{{
    {L"left", kTileDirectionLeft},
    {L"right", kTileDirectionRight},
    {L"up", kTileDirectionUp},
    {L"down", kTileDirectionDown},
}};

const tstring& Token(const ParseInfo& info, int index) { return info.tokens[static_cast<std::size_t>(index)]; }

tstring Group(const ParseInfo& info, int index) { return EvalText(Token(info, index)); }

// The tokens from `start` on joined with single blanks, then evaluated.
tstring CommandFrom(const ParseInfo& info, int start) {
    // Joining comes first, so an expression spread over several tokens is evaluated as one text.
    return EvalText(ParseHandler::JoinTokensFrom(info.tokens, start));
}

CommandResult AddCheck(const ParseInfo& info, CollisionType type) {
    const bool added = CColliderMgr::GetInstance().AddCollisionCheck(
        Group(info, kLhsGroup), Group(info, kRhsGroup), type, CommandFrom(info, kFirstAfterGroups), tstring());
    return added ? CommandResult::success : CommandResult::failed;
}

}  // namespace

CommandResult Execute_onCollisionStart(const ParseInfo& info) { return AddCheck(info, CollisionType::collision_start); }

CommandResult Execute_onCollisionCont(const ParseInfo& info) {
    return AddCheck(info, CollisionType::collision_continue);
}

CommandResult Execute_onCollisionExit(const ParseInfo& info) { return AddCheck(info, CollisionType::colliision_exit); }

CommandResult Execute_onFaceCollision(const ParseInfo& info) {
    const tstring lhs = Group(info, kLhsGroup);
    const tstring rhs = Group(info, kRhsGroup);
    int g = kFirstAfterGroups;
    std::unordered_set<int> directions;
    // Each keyword is tested once against the current token, and g moves on only after a match.
    // `left up cmd` takes left at 3 and up at 4, leaving g at 5; in `up left cmd` only up is
    // taken, and `left cmd` becomes the command.
    for (const FaceKeyword& keyword : kFaceKeywords) {
        if (!isTokenCmdOption(info.tokens, g, keyword.option)) continue;
        directions.insert(keyword.direction);
        ++g;
    }
    if (directions.empty()) return CommandResult::invalid_tokens;
    // A quoted token is a condition only when something follows it. With g = 4 and five tokens it
    // is the command itself; with six, token 4 is the condition and the command starts at 5.
    const bool conditionGiven =
        NHelper::checkTokensAreQuoted(info.tokens, {g}) && static_cast<std::size_t>(g) + 1 < info.tokens.size();
    const tstring condition = conditionGiven ? EvalText(Token(info, g)) : tstring();
    const tstring command = CommandFrom(info, conditionGiven ? g + 1 : g);
    const bool added = CColliderMgr::GetInstance().AddFaceCollisionCheck(lhs, rhs, command, condition, directions);
    return added ? CommandResult::success : CommandResult::failed;
}

CommandResult Execute_removeCollisionChecks(const ParseInfo& info) {
    CColliderMgr::GetInstance().RemoveCollisionChecks(Group(info, kLhsGroup), Group(info, kRhsGroup));
    return CommandResult::success;
}

CommandResult Execute_clearCollisionChecks(const ParseInfo&) {
    CColliderMgr::GetInstance().ClearCollisionChecks();
    return CommandResult::success;
}

CommandResult Execute_runPhysics(const ParseInfo& info) {
    if (!NHelper::checkTokensAreBools(info.tokens, {1})) return CommandResult::invalid_tokens;
    // The check has let only booleans through, so whatever is not "true" means false.
    CoreHelper::SysVars().run_physics.setCurVal(Token(info, 1) == L"true");
    return CommandResult::success;
}

CommandResult Execute_entryAllowance(const ParseInfo& info) {
    if (!NHelper::checkTokensAreNumbers(info.tokens, {1})) return CommandResult::invalid_tokens;
    // The decimals are dropped: "2.7" stores 2.
    CoreHelper::SysVars().physics_entry_allowance.setCurVal(ScriptShared::LeadingInteger(Token(info, 1)));
    return CommandResult::success;
}

}  // namespace tdl::NCommands
