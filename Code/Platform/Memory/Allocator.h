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

// Gives every block of 128 KB or more a mapping of its own, handed back to the system when
// it is freed. By default that limit rises to the size of each such block freed, up to
// 32 MB, after which decoded pictures, file contents and the software GL driver's buffers
// come from the heaps and leave holes there that the heaps keep.
void MapLargeBlocksApart();

}  // namespace tdl::platform
