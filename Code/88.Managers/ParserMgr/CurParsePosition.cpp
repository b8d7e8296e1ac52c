#include "88.Managers/ParserMgr/CurParsePosition.h"

namespace tdl {

// Never destroyed: failed checks reported at process exit still quote them.
tstring& CurParsePosition::Line() {
    static auto* text = new tstring();
    return *text;
}

tstring& CurParsePosition::Source() {
    static auto* text = new tstring();
    return *text;
}

}  // namespace tdl
