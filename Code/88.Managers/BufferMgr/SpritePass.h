#pragma once

namespace tdl {

class NShader;
class NShader_SpriteImpl;

// One program a sprite is drawn through, with the object shader it belongs to when there
// is one (which loads its own uniforms and binds its own textures right before the draw).
struct SpritePass {
    NShader_SpriteImpl* program = nullptr;
    NShader* shader = nullptr;
};

}  // namespace tdl
