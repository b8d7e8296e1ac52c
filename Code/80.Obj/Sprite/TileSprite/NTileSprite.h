#pragma once

#include <memory>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"
#include "90.Utility/Math/Vector2.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class CSpriteBuffer;

// The state of a tile image at a script line: its tile, route and offset, and the picture
// components of an image.
class sTileSprite : public NState_Abstract {
public:
    sTileSprite();
};

// An image that stands on a tile of the walk area and moves only by tile walks. Its walk
// time per tile (ms) is its sprite animation's total frame time, so that one pass through
// an animation's frames lasts one tile step.
class NTileSprite : public StateObj<sTileSprite> {
public:
    explicit NTileSprite(const tstring& name);
    ~NTileSprite() override;

    // The image or animation, sized to its picture, with the offset from its tile's centre
    // and the system's walk time per tile (cut to whole milliseconds); not placed on a tile
    // nor added to the scene. None when the picture does not load (the loader has logged
    // why), or, after the failed check "CPathfinderMgr::GetInstance().HasWalkAreaObj()",
    // when there is no walk area. Tiles that are not square are only warned about.
    static std::shared_ptr<NTileSprite> Create(const tstring& name, const tstring& filepath,
                                               const CoreMath::Vector2<int>& offset_from_tile_center);
    // The object an "obj" element describes; needs no walk area. None after a failed check.
    static std::shared_ptr<NTileSprite> CreateFromData(const pugi::xml_node& obj_node);

    void Update() override { UpdateState(); }
    void Render() override;
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;

private:
    std::shared_ptr<CSpriteBuffer> _buffer;
};

}  // namespace tdl
