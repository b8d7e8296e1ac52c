/*
 * Turns the words of a tween command into the parts of a tween record and ties the record to the
 * script that started it. Token readers supply the duration, easing and skip option, and the value
 * functions combine parsed numbers with current ones. Loop settings travel through one shared
 * pending slot, which must be filled before the tweens that copy it are set up. A sync line moves
 * its parser from TRY_WAIT_CMDFIN to WAIT_CMDFIN when a tween takes it over, and to PARSE_CONT
 * when that tween releases it.
 */
#include "88.Managers/TweenMgr/TweenHelper.h"

#include <cstdint>
#include <tuple>

#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl::TweenHelper {

namespace {

// The loop command's settings, waiting for the tweens of the command it runs.
struct PendingLoop {
    TweenPlayType playType = TweenPlayType::once;
    // Below 0, setTweenReps returns early and leaves the tween's counters as they were.
    int repetitions = -1;
};

// Handed out by reference, so what setPendingLoopInfo stores is what setTweenLoopInfo later reads.
PendingLoop& Pending() { return platform::ProcessState::Get<PendingLoop>(); }

// A duration below 0 is reported and counts as none.
template <class T>
double NonNegativeTime(T value) {
    // A NaN fails this comparison too and ends up as 0.
    if (value >= 0) return static_cast<double>(value);
    LogOrPrint(fmt::format(L"duration: {} < 0", value), LOG_ERROR);
    return 0;
}

bool LastTokenIsOption(NHelper::TokenView tokens, const wchar_t* option) {
    return !tokens.empty() && isTokenCmdOption(tokens, static_cast<int>(tokens.size()) - 1, option);
}

// Null when there is no parser manager or no main parser; the callers then treat the tween as
// belonging to no script line.
Parser* ParsingParser() {
    if (!CParserMgr::Exists() || !CParserMgr::GetInstance().HasMainParser()) return nullptr;
    return CParserMgr::GetInstance().CurParser_Parsing_Optional();
}

}  // namespace

std::optional<TweenInfo::Duration> getDuration(NHelper::TokenView tokens, int index) {
    TweenInfo::Duration duration;
    // Looks at the last token wherever `index` points, so the option is found only if nothing
    // follows it.
    duration.one_frame_only = LastTokenIsOption(tokens, L"oneFrameOnly");
    if (index < 0 || static_cast<std::size_t>(index) >= tokens.size()) return std::nullopt;
    const tstring& token = tokens[static_cast<std::size_t>(index)];
    if (NHelper::checkTokensAreNumbers(tokens, {index})) {
        duration.type = TweenInfo::DurationType::total_time_ms;
        duration.time = NonNegativeTime(NHelper::parseInt(token).value_or(0));
        return duration;
    }
    // For "100ups" the part before the suffix is "100", giving a speed of 100 units per second.
    const std::size_t ups = token.find(L"ups");
    if (ups == tstring::npos) return std::nullopt;
    const tstring speed = token.substr(0, ups);
    if (!NHelper::checkStringIsNumber(speed)) return std::nullopt;
    duration.type = TweenInfo::DurationType::unit_per_sec;
    duration.time = NonNegativeTime(NHelper::parseFloat(speed).value_or(0.0f));
    return duration;
}

// The flag separates an explicit "a1" from a token that is no easing at all, since both give
// Linear. "a3" is OutQuad, and "a258" wraps to 258 & 0xFF = 2, InQuad.
std::pair<bool, TweenMethod> strToTweenMethod(const tstring& token) {
    if (token.size() >= 2 && token[0] == L'a') {
        const tstring number = token.substr(1);
        if (NHelper::checkStringIsNumber(number)) {
            const int value = NHelper::parseInt(number).value_or(0);
            return {true, static_cast<TweenMethod>(static_cast<std::uint8_t>(value & 0xFF))};
        }
    }
    return {false, TweenMethod::Linear};
}

std::pair<bool, TweenMethod> getTweenMethod(NHelper::TokenView tokens, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= tokens.size()) return {false, TweenMethod::Linear};
    return strToTweenMethod(tokens[static_cast<std::size_t>(index)]);
}

TweenSkipCondition getSkipCondition(NHelper::TokenView& tokens) {
    if (!LastTokenIsOption(tokens, L"skipNone")) return TweenSkipCondition::on_text_skip;
    // Shortening the span uncovers the token before it. With "oneFrameOnly skipNone" at the end,
    // this has to run before getDuration for the one-frame option to be seen.
    tokens = tokens.first(tokens.size() - 1);
    return TweenSkipCondition::skip_none;
}

// With init 100 and parsed 50 the result is 150 when relative and 50 otherwise.
std::vector<float> setTweenDestVals(const std::vector<float>& init, const std::vector<float>& parsed, bool relative) {
    if (!TDL_CHECK_AS(init.size() == parsed.size(), "initvals.size() == destvals_origin.size()")) return init;
    std::vector<float> dest = parsed;
    if (relative) {
        for (std::size_t i = 0; i < dest.size(); ++i) dest[i] += init[i];
    }
    return dest;
}

void setTweenInitDestVals(std::vector<float>& initVals, std::vector<float>& destVals, bool relative,
                          const std::vector<float>& curvals) {
    const bool sameLength = initVals.size() == destVals.size() && initVals.size() == curvals.size();
    if (!TDL_CHECK_AS(sameLength, "initVals.size() == destVals.size() && initVals.size() == curvals.size()")) return;
    // The marks are tested in the untouched lists while results go into copies. In place, a
    // relative destination mark resolved to 200 would no longer look like a mark, and the last
    // step would add the initial value to it again.
    std::vector<float> init = initVals;
    std::vector<float> dest = destVals;
    for (std::size_t i = 0; i < init.size(); ++i) {
        if (initVals[i] == kCurrentValue) init[i] = curvals[i];
        if (destVals[i] == kCurrentValue) dest[i] = curvals[i];
        // Needs init[i] already resolved: a marked start, a current value of 200 and a relative 50
        // give 200 to 250. A leave-alone mark passes through unchanged.
        if (relative && destVals[i] != kCurrentValue && destVals[i] != kLeaveAlone) dest[i] = init[i] + destVals[i];
    }
    initVals = std::move(init);
    destVals = std::move(dest);
}

void setPendingLoopInfo(TweenPlayType playType, int repetitions) { Pending() = PendingLoop{playType, repetitions}; }

void setTweenLoopInfo(TweenInfo& tween) {
    // The play type goes first because setTweenReps reads it to choose the number of passes. The
    // pending settings are not used up, so several tweens of one command can receive them.
    tween.tween_play_type = Pending().playType;
    tween.setTweenReps(Pending().repetitions);
    tween.tween_loop_cmd = ParseHandler::GetCurParseLine();
}

bool isSyncCmd() {
    const Parser* parser = ParsingParser();
    return parser && parser->getParserState() == ParserState::TRY_WAIT_CMDFIN;
}

TweenInfo& setTweenSourceParser(TweenInfo& tween) {
    Parser* parser = ParsingParser();
    if (!parser) return tween;
    tween.source_script_custom_id = parser->_custom_id.getCurVal(true);
    tween.source_script_id = parser->run_info.unique_id;
    if (parser->getParserState() == ParserState::TRY_WAIT_CMDFIN) {
        // Has to be set before the call, which returns at once for a tween that is not sync. The
        // call moves the parser out of TRY_WAIT_CMDFIN, so a second tween started by the same line
        // does not become sync.
        tween.isSyncCmd = true;
        set_parser_sync_cmd_state(tween);
    }
    return tween;
}

bool set_parser_sync_cmd_state(TweenInfo& tween) {
    if (!tween.isSyncCmd) return false;
    if (!finalise_parser_sync_cmd_state()) {
        // Clearing the flag keeps this tween from later releasing a parser that it does not hold.
        tween.isSyncCmd = false;
        return false;
    }
    LogOrPrint(fmt::format(L"sync tween on: '{}'", tween.getTargetName()), LOG_INFO);
    return true;
}

bool finalise_parser_sync_cmd_state() {
    Parser* parser = ParsingParser();
    if (!parser || parser->getParserState() != ParserState::TRY_WAIT_CMDFIN) return false;
    LogOrPrint(fmt::format(L"finalise_parser_sync_cmd_state done.  source_parser_p: '{}'", parser->run_info.unique_id),
               LOG_DEBUGGER);
    std::ignore = parser->setParserState(ParserState::WAIT_CMDFIN);
    return true;
}

bool release_parser_sync_cmd_state_if_needed(TweenInfo& tween) {
    if (!tween.isSyncCmd || !CParserMgr::Exists()) return false;
    // Looked up by the stored id instead of a pointer, so the parser may have gone by the time the
    // tween releases it, and an id read from a save works as well.
    Parser* parser = CParserMgr::GetInstance().GetParserByUniqueId(tween.source_script_id);
    // Only a waiting parser is moved on; one in another state is left as it is.
    if (!parser || parser->getParserState() != ParserState::WAIT_CMDFIN) return false;
    LogOrPrint(fmt::format(L"release_parser_sync_cmd_state_if_needed complete.  source_parser_p: '{}'",
                           tween.source_script_id),
               LOG_DEBUGGER);
    TDL_CHECK_AS(parser->setParserState(ParserState::PARSE_CONT),
                 "source_parser.setParserState(ParserState::PARSE_CONT)");
    return true;
}

bool isFixedUpdateTween(const TweenInfo& tween) { return tween.isFixedUpdate(); }

// This is the mean speed times the time: from 10 to 20 over t = 2 gives 10 * 0.5 * 2 + 10 * 2 =
// 30.
float getStepDistance(float a, float b, float t) { return (b - a) * 0.5f * t + a * t; }

}  // namespace tdl::TweenHelper
