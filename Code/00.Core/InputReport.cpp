/*
 * Builds input reports, one factory for each kind. A factory sets the kind and only the fields
 * that kind uses. The rest keep their defaults, so under the defaulted operator== two reports made
 * by the same factory from equal arguments compare equal.
 */
#include "00.Core/InputReport.h"

#include <utility>

namespace tdl {

InputReport InputReport::PlatformKey(std::int32_t code, bool released) {
    InputReport report;
    report.kind = Kind::platformKey;
    report.keyCode = code;
    report.released = released;
    return report;
}

InputReport InputReport::EngineKey(const tstring& name, bool released) {
    InputReport report;
    report.kind = Kind::engineKey;
    report.keyName = name;
    report.released = released;
    return report;
}

InputReport InputReport::PointerPosition(CoreMath::Vector2<int> position) {
    InputReport report;
    report.kind = Kind::pointerPosition;
    report.position = position;
    return report;
}

InputReport InputReport::Wheel(std::int32_t amount) {
    InputReport report;
    report.kind = Kind::wheel;
    report.wheelAmount = amount;
    return report;
}

}  // namespace tdl
