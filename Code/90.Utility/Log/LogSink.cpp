/*
 * Holds the installed sink in one atomic pointer; replacing it deletes nothing.
 */
#include "90.Utility/Log/LogSink.h"

#include <atomic>

namespace tdl {

namespace {
std::atomic<LogSink*> g_sink{nullptr};
}

void LogSink::Install(LogSink* sink) { g_sink.store(sink); }

LogSink* LogSink::Installed() { return g_sink.load(); }

}  // namespace tdl
