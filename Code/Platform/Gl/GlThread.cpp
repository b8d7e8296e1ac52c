/*
 * Keeps the adopting thread's id in one atomic; until a thread adopts the role, no running thread
 * matches it.
 */
#include "Platform/Gl/GlThread.h"

#include <atomic>
#include <thread>

namespace tdl::platform::gl {

namespace {
std::atomic<std::thread::id> glThread{};
}

void AdoptGlThread() { glThread.store(std::this_thread::get_id()); }

bool IsGlThread() { return glThread.load() == std::this_thread::get_id(); }

}  // namespace tdl::platform::gl
