#pragma once

#include <cstdint>
#include <memory>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"
#include "90.Utility/tstring.h"

namespace pugi {
class xml_node;
}

namespace tdl {

// A timer's state at a script line: its play state (playing lets time pass, stopped resets
// it, any other holds it), tweens and the clock.
class sTimer : public NState_Abstract {
public:
    sTimer();

    bool repeat = false;
    float duration_ms = 0.f;
    float passed_ms = 0.f;
    tstring duration_ms_eval_expression;     // evaluated again after each firing of a repeating timer
    tstring exec_cmd;                        // the command line run at each firing
    std::uint64_t exec_cmd_macros_seen = 0;  // the latest line macro when it was kept
};

// An invisible object that runs a command line after a duration, once (and then goes) or
// again and again. Its time runs only in play mode and only while the screen space it was
// made in is the top one; the line runs for the parser recorded in its location, after the
// frame, unless a script removed the timer before (NObj::QueuedLineCheck). A one-shot timer
// whose time is up stays until its line runs, and ends itself then.
class NTimer : public StateObj<sTimer> {
public:
    explicit NTimer(const tstring& name);

    // A timer on `command` after the duration `expression` evaluates to; none, after the
    // failed check "!error", when it is no number.
    static std::shared_ptr<NTimer> Create(const tstring& name, bool repeat, const tstring& expression,
                                          const tstring& command);
    // A timer from its saved "obj" element, with the saved duration and elapsed time (also
    // when its expression no longer evaluates); none after a failed check.
    static std::shared_ptr<NTimer> CreateFromData(const pugi::xml_node& obj_node);

    void Update() override;
    void Render() override {}
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;

private:
    // The timer with its fields; `evaluated` tells whether the expression gave its duration
    // (0 when not).
    static std::shared_ptr<NTimer> Make(const tstring& name, bool repeat, const tstring& expression,
                                        const tstring& command, bool& evaluated);
    void Fire(sTimer& state);

    // A one-shot timer's line is queued: it ends as the line runs, or at its next update
    // where the line went unrun (a jump or a load emptied the queue, or a twin line ran in
    // its place).
    bool _line_queued = false;
};

}  // namespace tdl
