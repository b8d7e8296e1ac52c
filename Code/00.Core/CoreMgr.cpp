#include "00.Core/CoreMgr.h"

namespace tdl {

CoreMgr::CoreMgr(HostApp* app) : _app(app) {}

CoreMgr::~CoreMgr() = default;

}  // namespace tdl
