#pragma once

#include <cstdint>
#include <memory>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"
#include "80.Obj/Media/TargetRef.h"
#include "81.Components/Tween/CTweenCtrl.h"

namespace pugi {
class xml_node;
}

namespace tdl {

// The checker's state: the node and the location every object has, and tweens.
class sSoundChecker : public NState_Abstract {
public:
    sSoundChecker() { EmplaceComponent<CTweenCtrl>(); }
};

// A one-shot trigger: the first play-mode frame in which its target sound's play position
// has reached the trigger time, it queues its command line (its expressions evaluated then)
// for the parser of its location, and ends itself as that line runs (NObj::QueuedLineCheck):
// a script that removes it before then drops the line. It also ends when its target dies.
class NSoundChecker : public StateObj<sSoundChecker> {
public:
    explicit NSoundChecker(const tstring& name);

    // A checker on the target named `targetName`; null (logged) when there is none.
    static std::shared_ptr<NSoundChecker> Create(const tstring& name, const tstring& targetName, float triggerMs,
                                                 const tstring& command);

    void Update() override;
    void Render() override {}
    // The trigger, the unevaluated command and the target's name.
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;
    // A checker with its target's name; null with a log line for one saved without a target.
    static std::shared_ptr<NSoundChecker> CreateFromData(const pugi::xml_node& obj_node);

private:
    TargetRef _target;
    float _command_trigger_ms = 0.f;
    tstring _command;
    std::uint64_t _command_macros_seen = 0;  // the latest line macro when it was kept
    // Its line is queued: it ends as the line runs, or at its next update where the line
    // went unrun (a jump or a load emptied the queue, or a twin line ran in its place).
    bool _line_queued = false;
};

}  // namespace tdl
