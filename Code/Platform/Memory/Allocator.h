#pragma once

namespace tdl::platform {

// Keeps the memory the process frees for its own later allocations instead of handing it
// back to the system at once. For tools that allocate and free file-sized buffers in a
// loop: giving the memory back after each file and mapping it again for the next costs a
// page fault per page and, with other threads running, a TLB flush on every CPU.
void RetainFreedMemory();

// Lets all threads allocate from two heaps rather than one heap per thread. Each heap keeps
// what was freed in it for its own thread's later use, so the loader's, audio's and the
// software GL driver's threads would each hold memory the main thread cannot reuse. Called
// before the first thread starts.
void ShareHeapsAcrossThreads();

}  // namespace tdl::platform
