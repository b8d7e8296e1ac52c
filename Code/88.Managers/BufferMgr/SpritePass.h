#pragma once

namespace tdl {

class NShader_SpriteImpl;
class PassShader;

// One program a sprite is drawn through, with the object shader it belongs to when there
// is one (which loads its own uniforms and binds its own textures right before the draw).
struct SpritePass {
    NShader_SpriteImpl* program = nullptr;
    PassShader* shader = nullptr;
};

}  // namespace tdl
