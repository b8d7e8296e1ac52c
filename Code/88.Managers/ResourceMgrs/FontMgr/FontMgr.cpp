#include "88.Managers/ResourceMgrs/FontMgr/FontMgr.h"

#include "88.Managers/ResourceMgrs/FontMgr/TextLayoutServices.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

CFontMgr::CFontMgr() {
    // Text is laid out only with fonts: the layout's reach into the script layer comes with them.
    InstallTextLayoutHooks();
}

CFontMgr::~CFontMgr() {
    RemoveTextLayoutHooks();
    printPool();
    LogOrPrint(L"[~CFontMgr] DESTRUCTION COMPLETE", LOG_INFO);
}

const CFontMgr::Extensions& CFontMgr::GetSupportedExtensions() {
    static const Extensions extensions = MakeExtensions({L"ttf", L"otf"});
    return extensions;
}

}  // namespace tdl
