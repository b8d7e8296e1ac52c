#pragma once

#include <cstdint>

namespace tdl::platform {

// The allocations that failed on this thread and were answered without an exception: a file
// read whole that cannot be held reads as nothing, the XML library leaves a value out. Such an
// answer looks like a true one (no file, a document without the value); a caller that must
// tell them apart compares the count before and after. Each thread counts its own: another
// thread's failure says nothing of what this one made.
void NoteAllocationFailed();
std::uint64_t AllocationFailures();

}  // namespace tdl::platform
