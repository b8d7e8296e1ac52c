#pragma once

#include <cstdint>

namespace tdl {

// One running count of the bytes held by loaded resources (streams, textures, decoded
// audio). Past the script's bound (releaseUnusedMemoryAutoBound) and when the project's
// memory management type allows it, the resources that only the pools and the stream
// cache still hold are released and the outcome is logged. Megabytes are decimal
// (1,000,000 bytes), truncated.
//
// Additions and subtractions may come from any thread; releases happen only on the core
// thread.

// A contributor built a resource; may check the bound and release.
void AddLoadedResourceBytes(std::uint64_t bytes);
// A contributor destroyed a resource; the total stops at 0.
void SubtractLoadedResourceBytes(std::uint64_t bytes);

// Releases every pooled resource and cached stream that nothing else holds (persistent
// ones only with `force`), then rebuilds the total. Core thread only; nothing in memory
// management type 1.
void Release_UnusedResources(bool force);

// The frame step's test before it releases after removing dead objects.
bool IsOverMemoryBound();

// The total in megabytes, for the window title.
std::uint32_t GetLoadedResourceMegabytes();
std::uint64_t GetLoadedResourceBytes();

// Replaces the total by what the managers and the stream cache hold now.
void RecomputeLoadedResourceBytes();

// Copies the bound, the memory management type and the related settings as the core
// thread sees them now, for bound checks that run on other threads (the stream loader's
// worker), which never read the core's state themselves. Core thread only; additions on
// the core thread refresh it as well.
void PublishMemoryBound();

}  // namespace tdl
