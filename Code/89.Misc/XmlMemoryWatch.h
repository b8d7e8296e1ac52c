#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Platform/Memory/AllocationFailures.h"

// Whether memory ran out while a document was made, written out or read. The XML library
// answers a node or a value it cannot hold by leaving it out (an attribute's set_value answers
// false, an appended node is empty), and the writers of a save set values in a hundred places:
// a document made when memory ran out would be written, measured or kept with values missing.
// So the library takes its memory through here, which counts the allocations that fail on
// each thread (platform::AllocationFailures, which also counts a file read whole that could
// not be held), and a watch spans the making of a document. What the standard library cannot
// allocate throws instead; Run takes that as memory running out too.
namespace tdl::NHelperXML {

class XmlMemoryWatch {
public:
    // Begins to watch the allocations that fail on this thread.
    XmlMemoryWatch();
    // Whether one of them failed since.
    bool RanOut() const;

    // Runs `make`. An allocation that throws ends it there, and counts as one that failed:
    // whatever `make` set stays as far as it got, and RanOut answers true.
    template <class Make>
    void Run(Make&& make) const {
        try {
            make();
        } catch (const std::bad_alloc&) {
            platform::NoteAllocationFailed();
        }
    }

    // Where the library's memory comes from: std::malloc unless another is given (null gives
    // std::malloc back). Its blocks are freed with std::free. Tests make allocations fail
    // through it.
    using Source = void* (*)(std::size_t bytes);
    static void SetSource(Source source);

private:
    std::uint64_t _failuresBefore;
};

}  // namespace tdl::NHelperXML
