#pragma once

#include <cstddef>
#include <memory>

#include "80.Obj/00/NObj.h"
#include "90.Utility/Foundation/Prefetch.h"

namespace tdl {

// An object's own fields and those that follow them in a state object (its history's vtable
// and latest-entry pointers), which the records step reads.
inline constexpr std::size_t kObjectPrefetchBytes = sizeof(NObj) + 2 * sizeof(void*);

// For a walk about to step the object at `place` of `list` (pointers to objects): asks the
// memory for the objects' fields four places ahead, for their records three places ahead,
// and so on (NObj::Prefetch), each step one place nearer than the one before, so that
// every step finds what it reads in the cache. A frame steps thousands of objects whose
// records and components lie scattered over more memory than the caches hold: without this
// each of them waits on memory several times over. Changes nothing.
template <class List>
void PrefetchObjectsAhead(const List& list, std::size_t place) {
    const auto ahead = [&](std::size_t distance) -> const NObj* {
        return place + distance < list.size() ? std::to_address(list[place + distance]) : nullptr;
    };
    if (const NObj* obj = ahead(4)) PrefetchBytes(obj, kObjectPrefetchBytes);
    if (const NObj* obj = ahead(3)) obj->Prefetch(PrefetchStep::records);
    if (const NObj* obj = ahead(2)) obj->Prefetch(PrefetchStep::index);
    if (const NObj* obj = ahead(1)) obj->Prefetch(PrefetchStep::components);
}

}  // namespace tdl
