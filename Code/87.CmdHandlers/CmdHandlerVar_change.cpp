/*
 * Starts a tween that moves a number variable to a new value, without writing the variable here.
 * The command line is checked first, then the variable is looked up, and its present value and the
 * computed end value go to the tween manager. Bad tokens, an unknown name, a value that is no
 * number or a missing manager end the command before a tween is pushed.
 */
#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "87.CmdHandlers/CmdHandlerVar.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/TweenMgr/TweenHelper.h"
#include "88.Managers/TweenMgr/TweenMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// varChange: a number variable moved towards a value over time by a variable tween.

namespace tdl::NCommands {

namespace {

// Points into the table itself, so the result holds only as long as the entry does.
const VNVar* Find(const VNVarTable& table, const tstring& name) {
    const auto found = table.find(name);
    return found == table.end() ? nullptr : &found->second;
}

// The line's parser's script-local variable, else the user variable; null for neither.
const VNVar* FindVariable(const ParseInfo& source, const tstring& name) {
    // A script-local variable hides a user variable of the same name.
    if (CParserMgr::Exists() && CParserMgr::GetInstance().HasMainParser()) {
        if (const std::shared_ptr<Parser> parser = source.SourceParser()) {
            if (const VNVar* local = Find(parser->Variables.getCurVal(true), name)) return local;
        }
    }
    if (!CoreHelper::SysVars_Exists()) return nullptr;
    return Find(CoreHelper::SysVars().userVars.getCurVal(true), name);
}

}  // namespace

CommandResult Execute_varChange(const ParseInfo& source) {
    const NHelper::TokenView tokens(source.tokens);
    if (!NHelper::checkTokensAreNumbers(tokens, {2})) return CommandResult::invalid_tokens;
    // The duration may be absent; a default Duration then goes into the tween.
    const std::optional<TweenInfo::Duration> duration = TweenHelper::getDuration(tokens, 3);
    const TweenMethod method = TweenHelper::strToTweenMethod(tokens.back()).second;
    const tstring name = NHelper::removeQuotes(tokens[1]);

    const VNVar* var = FindVariable(source, name);
    if (!var) {
        LogOrPrint(fmt::format(L"var: '{}' does not exist", name), LOG_ERROR);
        return CommandResult::failed;
    }
    if (!var->value || !var->value->IsNumber()) {
        LogOrPrint(fmt::format(L"var: '{}' type is not a number", name), LOG_ERROR);
        return CommandResult::failed;
    }
    if (!TDL_CHECK(CTweenMgr::Exists())) return CommandResult::failed;

    const auto current = static_cast<float>(var->value->number);
    const float target = NHelper::parseFloat(tokens[2]).value_or(0.0f);
    // With the variable at 10 and the value 5, varChange ends at 5 and varChange2 at 15, counted
    // from the value held now.
    const float destination = NHelper::endsWithSuffix2(tokens[0]) ? target + current : target;
    TweenInfo tween(name, TweenType::VarChange, method, duration.value_or(TweenInfo::Duration{}), {current},
                    {destination}, false);
    CTweenMgr::GetInstance().pushExternalTween(std::move(tween));
    return CommandResult::success;
}

}  // namespace tdl::NCommands
