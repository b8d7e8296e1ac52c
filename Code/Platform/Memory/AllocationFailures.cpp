/*
 * Keeps one count per thread that only rises, so callers compare two readings.
 */
#include "Platform/Memory/AllocationFailures.h"

namespace tdl::platform {

namespace {

thread_local std::uint64_t t_failures = 0;

}  // namespace

void NoteAllocationFailed() { ++t_failures; }

std::uint64_t AllocationFailures() { return t_failures; }

}  // namespace tdl::platform
