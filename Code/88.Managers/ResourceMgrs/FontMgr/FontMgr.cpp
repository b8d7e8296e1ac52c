#include "88.Managers/ResourceMgrs/FontMgr/FontMgr.h"

#include "88.Managers/ResourceMgrs/FontMgr/FontHooks.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

CFontMgr::CFontMgr() {
    FontHooks::Installed().getResource = [](const NFilepath& path, StreamLifetime lifetime) -> std::shared_ptr<Font> {
        return CFontMgr::Exists() ? CFontMgr::GetInstance().GetResource(path, lifetime) : nullptr;
    };
}

CFontMgr::~CFontMgr() {
    FontHooks::Installed() = FontHooks();
    printPool();
    LogOrPrint(L"[~CFontMgr] DESTRUCTION COMPLETE", LOG_INFO);
}

const CFontMgr::Extensions& CFontMgr::GetSupportedExtensions() {
    static const Extensions extensions = MakeExtensions({L"ttf", L"otf"});
    return extensions;
}

}  // namespace tdl
