#include "80.Obj/Text/Face/FacePool.h"

#include "80.Obj/Text/Face/NFace.h"

namespace tdl {

void FacePool::TakeBack(Lines& lines) {
    for (auto& line : lines) {
        for (auto& face : line) {
            if (!face || face.use_count() != 1 || !face->IsPlain()) continue;
            // A spare face keeps no font alive: the release of unused fonts sees it as gone.
            face->GetFaceBuffer() = CFaceBuffer();
            _spare.push_back(std::move(face));
        }
    }
}

std::shared_ptr<NFace> FacePool::Take() {
    if (_spare.empty()) return std::make_shared<NFace>();
    std::shared_ptr<NFace> face = std::move(_spare.back());
    _spare.pop_back();
    face->Renew();
    return face;
}

}  // namespace tdl
