/*
 * Builds named queue entries, which push modes 0 and 1 match by kind and name.
 */
#include "00.Core/EventFunction.h"

#include <utility>

namespace tdl {

EventFunction EventFunction::ForObject(const tstring& objectName, std::function<void()> body) {
    return EventFunction{EventKind::object_event, objectName, std::move(body), 0, true};
}

// No object need exist for the entry to run, so requireObject is false.
EventFunction EventFunction::ForKey(const tstring& keyName, std::function<void()> body) {
    return EventFunction{EventKind::key_trigger, L"key:" + keyName, std::move(body), 0, false};
}

}  // namespace tdl
