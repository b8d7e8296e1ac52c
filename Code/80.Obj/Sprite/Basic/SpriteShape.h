#pragma once

namespace tdl {

class NState_Abstract;

// What the states of the picture objects (images, nine-slice, flowing and sound-driven
// images, masks) have in common.
namespace SpriteShape {

// Whether the state draws through object shaders of its own.
enum class Shaders : bool { none = false, own = true };

// The components of a picture object's state, in their order: renderable, sprite
// animation, transform, colour, play state (playing), tween control, mask and, with
// `Shaders::own`, the shader control.
void EmplacePictureComponents(NState_Abstract& state, Shaders shaders);

// Gives the transform the size of the picture shown, its origin at the centre.
void SizeToPicture(NState_Abstract& state);

}  // namespace SpriteShape

}  // namespace tdl
