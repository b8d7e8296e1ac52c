#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "88.Managers/TweenMgr/Tween/TweenInfo.h"
#include "89.Misc/HelperTokens.h"

// What the tween commands, the tween component and the tween manager share: resolving the
// object names of a command, reading an object's current values, reading durations, easing methods and skip options from a command's tokens (token 0 the command
// word), turning parsed values into destination values, the pending settings of the loop
// command, and the hand-over of a sync line's wait to the tween it starts and back.
// Core thread only.
namespace tdl {
class NObj;
}

namespace tdl::TweenHelper {

// Marks in value lists: the target's current value, and a channel to leave alone.
constexpr float kCurrentValue = 3.4028235e38f;
constexpr float kLeaveAlone = 1.1754944e-38f;

// Where target names are looked for: the current screen space, the screen spaces of the
// same level, or every screen space.
enum class TargetScope : std::uint8_t {
    current = 0,
    same_level = 1,
    all = 2,
};

// The objects a command names, and the index of the last name token (its values follow).
struct TargetObjs {
    int index = 0;
    std::vector<std::shared_ptr<NObj>> objs;
};

// Reads the names from token 1 (a token ending in "," or "\u3001" continues the list with
// the next one) after dropping a last token `allScreenSpaces` or `sameLevelScreenSpaces`,
// which widens the scope. Each name is expanded and is a type keyword, "!" with the
// option `on_camera` (every object not fixed to the screen) or a regular expression over
// the names (a bad pattern is logged and finds nothing). Objects found twice count once;
// the answer holds the live objects (and the dying ones, with `include_dying`) in the
// scope that carry a tween control.
TargetObjs getTargetObjs(NHelper::TokenView& tokens, bool include_dying);
// getTargetObjs without the objects that cannot be destroyed.
TargetObjs getDestroyableTargetObjs(NHelper::TokenView& tokens);
// The name reading and filtering of getTargetObjs in a given scope; `index` receives the
// index of the last name token.
std::vector<std::shared_ptr<NObj>> collectTargetObjs(NHelper::TokenView tokens, int& index, TargetScope scope,
                                                     bool include_dying);

// The object's current values for a tween type: the world colour (as hue, saturation,
// lightness and the current-value mark for HSL), the position x, y, z (r x 100) or r, the
// rotation in degrees, the scale in percent or the volume. Another type is a failed check
// and gives none.
std::vector<float> getInitVals(NObj& obj, TweenType type);

// The duration written at token `index`: a number is whole milliseconds (a fraction is cut
// off), a number followed by "ups" a speed in units per second. A negative value is logged
// and counts as 0. A last token `oneFrameOnly` sets the one-frame flag (and stays in the
// span). Nothing for a missing or unreadable token.
std::optional<TweenInfo::Duration> getDuration(NHelper::TokenView tokens, int index);

// "a<n>" gives (true, the low byte of n); any other token (false, Linear).
std::pair<bool, TweenMethod> strToTweenMethod(const tstring& token);
// strToTweenMethod of token `index`; (false, Linear) past the last token.
std::pair<bool, TweenMethod> getTweenMethod(NHelper::TokenView tokens, int index);

// skip_none when the last token is the option `skipNone`, which is then dropped from the
// span; else on_text_skip.
TweenSkipCondition getSkipCondition(NHelper::TokenView& tokens);

// `parsed`, plus the initial values when relative. Lists of different lengths are a
// failed check and give a copy of `init`, which makes the tween a no-op.
std::vector<float> setTweenDestVals(const std::vector<float>& init, const std::vector<float>& parsed, bool relative);
// Replaces the current-value marks of both lists by `curvals`; relative destinations that
// are no mark are added to the new initial values. Lists of different lengths are a
// failed check and change nothing.
void setTweenInitDestVals(std::vector<float>& initVals, std::vector<float>& destVals, bool relative,
                          const std::vector<float>& curvals);

// The loop command's settings for the tweens of the command it wraps; it puts back play
// type once and repetitions -1 afterwards.
void setPendingLoopInfo(TweenPlayType playType, int repetitions);
// Gives the tween the pending loop settings and the text of the line being parsed.
void setTweenLoopInfo(TweenInfo& tween);

// Whether the parser now parsing runs a sync line that no tween holds yet.
bool isSyncCmd();
// Records the parsing parser as the tween's source; a sync line's parser then waits for it.
TweenInfo& setTweenSourceParser(TweenInfo& tween);
// For a sync tween: makes the parsing parser wait for it; false (and the tween no longer
// sync) when there is no sync line to hold.
bool set_parser_sync_cmd_state(TweenInfo& tween);
// Turns the parsing parser's TRY_WAIT_CMDFIN into WAIT_CMDFIN; false when it is in no sync line.
bool finalise_parser_sync_cmd_state();
// Lets the parser that waits for a sync tween read on; true when it released one.
bool release_parser_sync_cmd_state_if_needed(TweenInfo& tween);

// Tweens that are neither timed in milliseconds nor Linear advance in the fixed step.
bool isFixedUpdateTween(const TweenInfo& tween);
// The distance covered in `t` while the speed changes evenly from `a` to `b`.
float getStepDistance(float a, float b, float t);

}  // namespace tdl::TweenHelper
