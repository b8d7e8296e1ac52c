/*
 * Holds the base component's defaults, which save nothing and accept every load, and the checks
 * shared by derived components.
 */
#include "81.Components/Component.h"

#include <fmt/core.h>
#include <pugixml.hpp>

#include <cstring>

#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

bool CComponent::AfterLoad(const pugi::xml_node&) { return true; }

void CComponent::SaveToData(pugi::xml_node&) const {}

bool CComponent::IsOwnElement(const pugi::xml_node& component_node, const char* className) {
    // This text only describes the check if it fails; the test itself is the strcmp below.
    const std::string condition = fmt::format("tstring(component_node.name()) == L\"{}\"", className);
    return CheckAs(std::strcmp(component_node.name(), className) == 0, condition.c_str(), __FILE__, __LINE__,
                   "CreateFromData");
}

CComponentContainer* CComponent::GetContainer() const {
    TDL_CHECK(_container);
    return _container;
}

}  // namespace tdl
