#pragma once

#include <memory>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class CSpriteBuffer;

// The state of an image object at a script line: where it is drawn, what picture it shows,
// its colour, play state, tweens, mask and object shaders.
class sSprite : public NState_Abstract {
public:
    sSprite();
};

// An object that shows one picture: a background (kind `bg`) or an image (kind `cg`, also
// the plain pictures other objects are built from). Its picture is the state's sprite
// animation: an image under "Images/", a custom texture or a defined animation.
class NSprite : public StateObj<sSprite> {
public:
    NSprite(const NType& type, const tstring& name);
    ~NSprite() override;

    // The object showing `image`, sized to its picture (a background to the back buffer);
    // none when the picture cannot be loaded (the loader has logged why).
    static std::shared_ptr<NSprite> Create(const NType& type, const tstring& name, const tstring& image);
    // The object an "obj" element describes; none, after a failed check, when the element or
    // its components are refused. A background follows the back buffer of now.
    static std::shared_ptr<NSprite> CreateFromData(const pugi::xml_node& obj_node);

    // A background whose picture is not the back buffer's size is drawn at that size.
    void FitToBackbufferSize();

    void Update() override { UpdateState(); }
    void Render() override;
    bool DrawsOneSpriteQuad() const override { return true; }

private:
    std::shared_ptr<CSpriteBuffer> _buffer;
};

}  // namespace tdl
