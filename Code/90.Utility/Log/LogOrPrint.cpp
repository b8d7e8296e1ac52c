/*
 * Offers each text to the installed log sink first and prints it otherwise.
 */
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/Log/LogSink.h"

namespace tdl {

void LogOrPrint(const tstring& text, int kind) {
    LogSink* sink = LogSink::InstalledOrNull();
    // The null test must come first; a false from Log means the entry was declined, and only then
    // is the text converted.
    if (!sink || !sink->Log(text, kind)) PrintToDebugStream(kind, NHelper::wideToUtf8(text));
}

void LogOrPrint(const std::string& utf8Text, int kind) {
    LogSink* sink = LogSink::InstalledOrNull();
    if (!sink || !sink->Log(utf8Text, kind)) PrintToDebugStream(kind, utf8Text);
}

}  // namespace tdl
