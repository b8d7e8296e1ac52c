#pragma once

#include <cstddef>
#include <cstdint>

// Whether the XML library ran out of memory while a document was made. The library answers a
// node or a value it cannot hold by leaving it out (an attribute's set_value answers false, an
// appended node is empty), and the writers of a save set values in a hundred places: a
// document made when memory ran out would be written, measured or kept with values missing.
// So the library takes its memory through here, which counts the allocations that fail on
// each thread, and a watch spans the making of a document.
namespace tdl::NHelperXML {

class XmlMemoryWatch {
public:
    // Begins to watch the library's allocations on this thread.
    XmlMemoryWatch();
    // Whether one of them failed since.
    bool RanOut() const;

    // Where the library's memory comes from: std::malloc unless another is given (null gives
    // std::malloc back). Its blocks are freed with std::free. Tests make allocations fail
    // through it.
    using Source = void* (*)(std::size_t bytes);
    static void SetSource(Source source);

private:
    std::uint64_t _failuresBefore;
};

}  // namespace tdl::NHelperXML
