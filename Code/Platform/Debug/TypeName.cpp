/*
 * Demangles the name the compiler gives a type, and returns that raw name when demangling fails.
 */
#include "Platform/Debug/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace tdl::platform {

std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so std::free releases it.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace tdl::platform
