#pragma once

#include <climits>
#include <cstddef>

namespace tdl::test {

// Memory running out, where a test says: while this lives, this thread's allocations through
// operator new of `bytes` or more fail (throw std::bad_alloc) once the first `skip` of them
// have been served, `count` of them at most; smaller ones, and other threads', are served as
// ever. The engine takes a string's or a table's memory this way, and the XML library its own
// through NHelperXML::XmlMemoryWatch, which this leaves alone.
//
// Only the program of the tests in this folder has this operator new: it serves every block
// from malloc, so that the sanitizer no longer tells a delete[] of a new from a delete there,
// and every other test program keeps that check.
class FailingAllocations {
public:
    explicit FailingAllocations(std::size_t bytes, int skip = 0, int count = INT_MAX);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    // How many were made to fail so far.
    int Failed() const;
};

}  // namespace tdl::test
