#include "88.Managers/GameStateMgr/GameStateMgr.h"

#include <pugixml.hpp>

namespace tdl {

CGameStateMgr::CGameStateMgr() = default;

CGameStateMgr::~CGameStateMgr() { _global_doc.reset(); }

}  // namespace tdl
