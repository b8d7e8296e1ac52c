#include "00.Core/VNState/Entities.h"

#include <atomic>

namespace tdl {

namespace {
std::atomic<Entities::RootMaker> g_rootMaker{nullptr};
}

Entities::Entities() {
    if (const RootMaker make = g_rootMaker.load()) pRoot = make();
}

void Entities::SetRootMaker(RootMaker maker) { g_rootMaker.store(maker); }

}  // namespace tdl
