#pragma once

#include <string>
#include <typeinfo>

namespace tdl::platform {

// The readable name of a type as run-time type information gives it ("tdl::CLogMgr").
std::string ReadableTypeName(const std::type_info& type);

}  // namespace tdl::platform
