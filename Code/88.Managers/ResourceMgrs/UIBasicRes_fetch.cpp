#include "00.Core/VNState/UIBasicRes.h"
#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/ResourceMgrs/AudioMgr/AudioMgr.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"

// The UI resources' background fetch lives with the pools it asks: the record itself is a
// plain value of the system state.

namespace tdl {

namespace {

// Where the sounds play from: the files the soundEffect command takes.
const tstring kSoundFolder = L"SFX/";

}  // namespace

std::optional<CommandResult> UIBasicRes::TriggerFetchResources(const UIBasicRes& resources) {
    for (const tstring* image : {&resources.image_untouched, &resources.image_touched, &resources.image_clicked,
                                 &resources.image_highlighted, &resources.image_disabled}) {
        if (image->empty()) continue;
        if (!CTextureMgr::Exists()) return CommandResult::failed;
        if (auto result = CTextureMgr::GetInstance().TriggerFetchResource_IfNeeded(*image, StreamLifetime::temporary)) {
            return result;
        }
    }
    for (const tstring* sound : {&resources.sound_touched, &resources.sound_clicked}) {
        if (sound->empty()) continue;
        if (!CAudioMgr::Exists()) return CommandResult::failed;
        const NFilepath path = NFilepath::CreateFromScriptPath(kSoundFolder, *sound);
        if (auto result = CAudioMgr::GetInstance().TriggerFetchResource_IfNeeded(path, StreamLifetime::temporary)) {
            return result;
        }
    }
    return std::nullopt;
}

}  // namespace tdl
