#pragma once

#include <cstddef>
#include <optional>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TDL_COUNTS_BYTES_IN_USE 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TDL_COUNTS_BYTES_IN_USE 1
#endif
#ifdef TDL_COUNTS_BYTES_IN_USE
#include <sanitizer/allocator_interface.h>
#endif

namespace tdl::test {

// The bytes the program holds on the heap now, as the address sanitizer's allocator counts
// them: deterministic, so a test can hold what a structure keeps to a bound. None in a build
// without the sanitizer; such a test skips.
inline std::optional<std::size_t> BytesInUse() {
#ifdef TDL_COUNTS_BYTES_IN_USE
    return __sanitizer_get_current_allocated_bytes();
#else
    return std::nullopt;
#endif
}

}  // namespace tdl::test
