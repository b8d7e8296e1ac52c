#include "88.Managers/ParserMgr/Parser/ObjectWaitQueries.h"

namespace tdl {

ObjectWaitQueries& ObjectWaitQueries::Installed() {
    // Never destroyed: parsers destroyed at process exit may still be stepped before.
    static auto* queries = new ObjectWaitQueries();
    return *queries;
}

}  // namespace tdl
