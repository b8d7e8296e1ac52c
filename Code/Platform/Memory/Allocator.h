#pragma once

namespace tdl::platform {

// Keeps the memory the process frees for its own later allocations instead of handing it
// back to the system at once. For tools that allocate and free file-sized buffers in a
// loop: giving the memory back after each file and mapping it again for the next costs a
// page fault per page and, with other threads running, a TLB flush on every CPU.
void RetainFreedMemory();

}  // namespace tdl::platform
