#pragma once

#include <string>

#include "90.Utility/Singleton/InstalledSide.h"
#include "90.Utility/tstring.h"

namespace tdl {

// Where LogOrPrint and the failed-check reports go, so that the utilities log without
// knowing the log manager above them. The log manager installs its sink when it is built;
// the sink answers for whichever log manager exists at the time of the call, and declines
// (false) while none does: the caller then prints the text itself. Before the first log
// manager none is installed (InstalledOrNull), which the callers take as the same.
class LogSink : public InstalledSide<LogSink> {
public:
    virtual ~LogSink() = default;

    // One entry, queued without waiting.
    virtual bool Log(const tstring& text, int kind) = 0;
    virtual bool Log(const std::string& utf8Text, int kind) = 0;
    // A formatted failed-check report (UTF-8).
    virtual bool ReportFailedCheck(const std::string& report) = 0;
};

// What shows a failed-check report that no log sink took: the core installs the host's
// error box, which declines (false) while there is no core; then, as without a box, the
// report goes to the debugger output.
using FailedCheckBox = bool (*)(const std::string& report);
void SetFailedCheckBox(FailedCheckBox box);

}  // namespace tdl
