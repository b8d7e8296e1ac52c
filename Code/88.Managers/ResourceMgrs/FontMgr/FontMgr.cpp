/*
 * Reports the font pool from the destructor body, before the base class is destroyed, and builds
 * the extension set once.
 */
#include "88.Managers/ResourceMgrs/FontMgr/FontMgr.h"

#include "90.Utility/Log/Log.h"

namespace tdl {

CFontMgr::CFontMgr() = default;

CFontMgr::~CFontMgr() {
    printPool();
    LogOrPrint(L"[~CFontMgr] DESTRUCTION COMPLETE", LOG_INFO);
}

const CFontMgr::Extensions& CFontMgr::GetSupportedExtensions() {
    static const Extensions extensions = MakeExtensions({L"ttf", L"otf"});
    return extensions;
}

}  // namespace tdl
