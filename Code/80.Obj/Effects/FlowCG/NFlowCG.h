#pragma once

#include <cstdint>
#include <memory>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"
#include "90.Utility/Math/Vector2.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class CSpriteBuffer;
class NShader_FlowCGImpl;

// The state of a flowing image at a script line: a picture object without object shaders,
// its scroll axis and speed, and how far it has scrolled.
class sFlowCG : public NState_Abstract {
public:
    sFlowCG();

    std::int8_t direction = 0;  // 0 horizontal (the x offset moves), 1 vertical (the y offset)
    float move_units_per_second = 0;
    CoreMath::Vector2<float> offset_px;  // the scroll offset in texture pixels
};

// An image whose picture scrolls endlessly along one axis inside its quad, wrapping at the
// texture's edges. Always drawn through the flowing-image program.
class NFlowCG : public StateObj<sFlowCG> {
public:
    explicit NFlowCG(const tstring& name);
    ~NFlowCG() override;

    // None when the picture cannot be loaded (the loader has logged why).
    static std::shared_ptr<NFlowCG> Create(const tstring& name, const tstring& image);
    static std::shared_ptr<NFlowCG> CreateFromData(const pugi::xml_node& obj_node);

    // Moves the offset of the state's axis by the speed divided by (`delta_ms` x 1000), kept
    // strictly within the texture's size; a frame of no time leaves it.
    static void Scroll(sFlowCG& state, const CoreMath::Vector2<int>& texture, double delta_ms);
    // The program's texture offset for the state's offset, each axis in [0, 1).
    static CoreMath::Vector2<float> ShaderOffset(const sFlowCG& state, const CoreMath::Vector2<int>& texture);

    // The state's update, then the scroll of the frame unless the object is paused.
    void Update() override;
    void Render() override;
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;

private:
    CoreMath::Vector2<int> TextureSize();

    std::shared_ptr<CSpriteBuffer> _buffer;
    std::shared_ptr<NShader_FlowCGImpl> _program;
};

}  // namespace tdl
