#pragma once

#include <cstdint>
#include <functional>

#include "00.Core/EventKind.h"
#include "90.Utility/tstring.h"

namespace tdl {

// A piece of engine work deferred to the core's event-function queues: it runs on the core
// thread after the update instead of inside the handler that asked for it.
struct EventFunction {
    EventKind kind = EventKind::general;  // with `name`, what the push modes match on
    tstring name;
    std::function<void()> body;
    std::uint8_t pushMode = 0;   // the mode of the push that queued it
    bool requireObject = false;  // an object's event: runs only while an object named `name` exists

    // An event of the object named `objectName`, dropped unrun once that object is gone.
    static EventFunction ForObject(const tstring& objectName, std::function<void()> body);
    // A key trigger of the input manager, named after the engine key.
    static EventFunction ForKey(const tstring& keyName, std::function<void()> body);
};

}  // namespace tdl
