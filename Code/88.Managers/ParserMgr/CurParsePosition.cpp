#include "88.Managers/ParserMgr/CurParsePosition.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {

namespace {

// Held by the process state: failed checks reported at process exit still quote them.
struct ParsePositionTexts {
    tstring line;
    tstring source;
    tstring written;
};

}  // namespace

tstring& CurParsePosition::Line() { return platform::ProcessState::Get<ParsePositionTexts>().line; }

tstring& CurParsePosition::Source() { return platform::ProcessState::Get<ParsePositionTexts>().source; }

tstring& CurParsePosition::Written() { return platform::ProcessState::Get<ParsePositionTexts>().written; }

}  // namespace tdl
