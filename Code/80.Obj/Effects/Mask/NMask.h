#pragma once

#include <memory>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class CSpriteBuffer;

// The state of a mask at a script line: a picture object without object shaders, so that a
// mask can itself be moved, faded, tweened and masked.
class sMask : public NState_Abstract {
public:
    sMask();
};

// An alpha mask other objects are drawn through (their mask component names it): its
// picture and place decide where they show. It draws only its overlay image, if it has one,
// and its own picture while the core's mask display is on. Between frames its sprite
// animation always holds the mask picture, which is what the masked objects read.
class NMask : public StateObj<sMask> {
public:
    explicit NMask(const tstring& name);
    ~NMask() override;

    // The mask showing `mask` (an image or animation), with `overlay` drawn over the masked
    // area (none when empty), seen in the 2D view; none, after "could not load from: '{}'",
    // when either cannot be loaded or the two differ in size.
    static std::shared_ptr<NMask> Create(const tstring& name, const tstring& mask, const tstring& overlay);
    static std::shared_ptr<NMask> CreateFromData(const pugi::xml_node& obj_node);

    void Update() override { UpdateState(); }
    void Render() override;
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;

    const tstring& MaskName() const { return _mask; }
    const tstring& OverlayName() const { return _overlay; }

private:
    // Puts the picture into the sprite animation unless it holds it already; false after the
    // failed check naming `expression`.
    bool Hold(const tstring& picture, const char* expression);

    std::shared_ptr<CSpriteBuffer> _buffer;
    tstring _mask;
    tstring _overlay;
};

}  // namespace tdl
