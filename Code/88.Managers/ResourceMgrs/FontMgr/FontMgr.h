#pragma once

#include "88.Managers/ResourceMgrs/00/ResourceMgrAbstract.h"
#include "88.Managers/ResourceMgrs/FontMgr/Font.h"
#include "90.Utility/Singleton/Singleton.h"

namespace tdl {

// Shares every font by path: one pooled Font per font file, released when nothing else
// holds it. A font counts nothing of its own in the loaded-memory total: its file's bytes
// count as the stream its face reads, which lives as long as the font.
class CFontMgr : public CResourceMgrAbstract<CFontMgr, Font>, public CoreUtility::Singleton<CFontMgr> {
public:
    CFontMgr();
    // Prints the pool, then drops it.
    ~CFontMgr() override;
    CFontMgr(const CFontMgr&) = delete;
    CFontMgr& operator=(const CFontMgr&) = delete;

    // {"ttf", "otf"}: how the preload recognises font files.
    const Extensions& GetSupportedExtensions() override;
};

}  // namespace tdl
