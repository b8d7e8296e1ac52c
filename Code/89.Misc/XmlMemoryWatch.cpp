#include "89.Misc/XmlMemoryWatch.h"

#include <pugixml.hpp>

#include <atomic>
#include <cstdlib>

namespace tdl::NHelperXML {

namespace {

void* FromMalloc(std::size_t bytes) { return std::malloc(bytes); }

std::atomic<XmlMemoryWatch::Source> g_source{&FromMalloc};

void* Allocate(std::size_t bytes) {
    void* block = g_source.load(std::memory_order_relaxed)(bytes);
    if (block == nullptr) platform::NoteAllocationFailed();
    return block;
}

void Deallocate(void* block) { std::free(block); }

// Installed before main, while no thread can be making a document: the library reads its
// functions without a lock. Blocks it took from malloc before are freed alike.
struct Installer {
    Installer() { pugi::set_memory_management_functions(Allocate, Deallocate); }
} const g_installer;

}  // namespace

XmlMemoryWatch::XmlMemoryWatch() : _failuresBefore(platform::AllocationFailures()) {}

bool XmlMemoryWatch::RanOut() const { return platform::AllocationFailures() != _failuresBefore; }

void XmlMemoryWatch::SetSource(Source source) {
    g_source.store(source != nullptr ? source : &FromMalloc, std::memory_order_relaxed);
}

}  // namespace tdl::NHelperXML
