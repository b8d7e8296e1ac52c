#include <optional>

#include "00.Core/CoreMgr.h"
#include "80.Obj/Model/NModel.h"
#include "81.Components/Buffers/CModelBuffer.h"
#include "88.Managers/PathfinderMgr/PathfinderMgr.h"

// How the path finder finds the file of a model that becomes the walk area.

namespace tdl {

void CoreMgr::WireWalkAreaModelFiles() {
    if (CPathfinderMgr::Exists()) {
        CPathfinderMgr::GetInstance().SetModelFileSource([](NObj& obj) -> std::optional<NFilepath> {
            auto* model = dynamic_cast<NModel*>(&obj);
            if (!model || !model->Buffer()) return std::nullopt;
            return model->Buffer()->getFilepath();
        });
    }
}

}  // namespace tdl
