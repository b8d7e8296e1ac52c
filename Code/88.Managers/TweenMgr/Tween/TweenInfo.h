#pragma once

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "90.Utility/tstring.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class NObj;

// What a tween drives. The numbers are saved.
enum class TweenType : std::uint8_t {
    Colour = 0,
    HSL = 1,
    SpeedX = 2,
    SpeedY = 3,
    SpeedZ = 4,
    AccelerationX = 5,
    AccelerationY = 6,
    AccelerationZ = 7,
    MoveX = 8,
    MoveY = 9,
    MoveZ = 10,
    MoveR = 11,
    LocalMoveX = 12,
    LocalMoveY = 13,
    LocalMoveZ = 14,
    TileMoveX = 15,
    TileMoveY = 16,
    RotateX = 17,
    RotateY = 18,
    RotateZ = 19,
    ZoomX = 20,
    ZoomY = 21,
    ZoomZ = 22,
    Volume = 23,
    VarChange = 24,
    Shader = 25,
    DelayedDestroy = 26,
    Jump = 27,
    NoEffect = 28,
    // A record read from a save before its kind is known; no kind at all.
    Unread = 29,
};

// The easing curve; scripts choose it with a token "a<n>", whose low byte is kept. Values
// without a name (20 and 23 to 255) ease like LinearNoClamp.
enum class TweenMethod : std::uint8_t {
    LinearNoClamp = 0,
    // Never moves back behind the current value nor past the destination (rotations aside).
    Linear = 1,
    InQuad = 2,
    OutQuad = 3,
    InOutQuad = 4,
    InExpo = 5,
    OutExpo = 6,
    InOutExpo = 7,
    InCirc = 8,
    OutCirc = 9,
    InOutCirc = 10,
    InBack = 11,
    OutBack = 12,
    InOutBack = 13,
    InElastic = 14,
    OutElastic = 15,
    InOutElastic = 16,
    InBounce = 17,
    OutBounce = 18,
    InOutBounce = 19,
    // Writes nothing: only the tween's time runs.
    NoApply = 21,
    // Invalid; the record's constructor reports it.
    unknown = 22,
};

// Once; loop (values start again, or go on for a relative command); back and forth (the
// initial and destination values swap after each pass). Saved as a number.
enum class TweenPlayType : std::int32_t {
    once = 0,
    loop = 1,
    back_and_forth = 2,
};

// Whether skipping text makes the tween jump to its end; any value but on_text_skip
// behaves as skip_none.
enum class TweenSkipCondition : std::int32_t {
    on_text_skip = 0,
    skip_none = 2,
};

// None, an object (the object whose tween component holds the record) or a variable name.
using TweenTarget = std::variant<std::monostate, NObj*, tstring>;

// One change of a set of values over time: its target, kind, easing, duration, loop
// settings and the time it has run. Records live by value in an object's tween component
// and in the tween manager's list of variable tweens; copies are member-wise.
class TweenInfo {
public:
    enum class DurationType : std::int32_t {
        total_time_ms = 0,
        // Speed along the straight line from the initial to the destination values; Linear only.
        unit_per_sec = 1,
        // Never ends by time and runs only in play mode.
        no_end = 2,
        // Changes the value over `time` ms and never ends by time.
        total_time_ms_no_end = 3,
    };

    struct Duration {
        DurationType type = DurationType::total_time_ms;
        double time = 0;
        bool one_frame_only = false;  // ends the tween after its first step

        friend bool operator==(const Duration&, const Duration&) = default;
    };

    // Reports (and builds anyway) value lists of different lengths, the unknown method and
    // an unknown duration type; turns the duration request into `_duration_ms`.
    TweenInfo(TweenTarget target, TweenType tweenType, TweenMethod method, Duration duration,
              std::vector<float> initVals, std::vector<float> destVals, bool killEntityWhenDone);

    // The object's current name, a non-empty variable name, else "_undefined_target_".
    tstring getTargetName() const;
    // n < 0 changes nothing; otherwise n passes for a loop, 2n for back and forth (each
    // direction is a pass), endless for a single play, and no pass done yet.
    void setTweenReps(int n);
    int getTweenRepsDest() const { return tween_reps_dest; }

    // Tweens that are neither timed in milliseconds nor Linear advance in the fixed step.
    bool isFixedUpdate() const { return duration.type != DurationType::total_time_ms && method != TweenMethod::Linear; }

    // Every field but the target, replaced_same_type and _duration_ms.
    bool operator==(const TweenInfo& other) const;

    // Appends one "TweenInfo" element to `parent`.
    void SaveToData(pugi::xml_node& parent) const;
    // The record a "TweenInfo" element holds (its target always a name); none for another
    // element. Value counts are not checked here: the first step reports a mismatch.
    static std::unique_ptr<TweenInfo> CreateFromData(const pugi::xml_node& node);

    TweenTarget target;
    TweenType tweenType;
    TweenMethod method;
    bool killEntityWhenDone;
    tstring source_script_custom_id;
    std::int32_t source_script_id = -1;
    std::int32_t trigger_line = 0;
    bool isSyncCmd = false;
    tstring screenspace_name;
    TweenSkipCondition skip_condition = TweenSkipCondition::on_text_skip;
    double passed_ms = 0;
    // Not saved: the record replaced running tweens of its kind, so its first step counts in full.
    bool replaced_same_type = false;
    Duration duration;
    tstring tween_loop_cmd;
    TweenPlayType tween_play_type = TweenPlayType::once;
    std::int32_t tween_reps_dest = -1;
    std::int32_t tween_reps_cur = -1;
    std::vector<float> initVals;
    std::vector<float> destVals;
    std::vector<float> extra_data;
    // The effective duration; the interpolation and the end test use it, not duration.time.
    double _duration_ms = 0;

private:
    struct Blank {};
    // The record a save element starts from before its attributes are read.
    explicit TweenInfo(Blank);
};

}  // namespace tdl
