#include "89.Misc/XmlMemoryWatch.h"

#include <pugixml.hpp>

#include <atomic>
#include <cstdlib>

namespace tdl::NHelperXML {

namespace {

// This thread's failed allocations of the library: a document is made on one thread, and
// another thread's failure says nothing about it.
thread_local std::uint64_t t_failures = 0;

void* FromMalloc(std::size_t bytes) { return std::malloc(bytes); }

std::atomic<XmlMemoryWatch::Source> g_source{&FromMalloc};

void* Allocate(std::size_t bytes) {
    void* block = g_source.load(std::memory_order_relaxed)(bytes);
    if (block == nullptr) ++t_failures;
    return block;
}

void Deallocate(void* block) { std::free(block); }

// Installed before main, while no thread can be making a document: the library reads its
// functions without a lock. Blocks it took from malloc before are freed alike.
struct Installer {
    Installer() { pugi::set_memory_management_functions(Allocate, Deallocate); }
} const g_installer;

}  // namespace

XmlMemoryWatch::XmlMemoryWatch() : _failuresBefore(t_failures) {}

bool XmlMemoryWatch::RanOut() const { return t_failures != _failuresBefore; }

void XmlMemoryWatch::SetSource(Source source) {
    g_source.store(source != nullptr ? source : &FromMalloc, std::memory_order_relaxed);
}

}  // namespace tdl::NHelperXML
