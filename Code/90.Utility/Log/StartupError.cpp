/*
 * Logs each startup error and keeps the first in process-wide state, guarded by a mutex, until it
 * is taken.
 */
#include "90.Utility/Log/StartupError.h"

#include <mutex>
#include <utility>

#include "90.Utility/Log/Log.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {

namespace {

struct Kept {
    std::mutex mutex;
    tstring sentence;
};

Kept& kept() { return platform::ProcessState::Get<Kept>(); }

}  // namespace

void StartupError::Record(const tstring& sentence) {
    // Logged before the lock is taken, so the mutex is never held during logging.
    LogOrPrint(sentence, LOG_ERROR);
    Kept& k = kept();
    std::lock_guard lock(k.mutex);
    if (k.sentence.empty()) k.sentence = sentence;
}

tstring StartupError::Take() {
    Kept& k = kept();
    std::lock_guard lock(k.mutex);
    // Leaves an empty sentence, which lets the next Record store again.
    return std::exchange(k.sentence, tstring());
}

}  // namespace tdl
