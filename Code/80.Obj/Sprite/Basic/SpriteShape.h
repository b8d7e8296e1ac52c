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

// The components of a tile image's or tile character's state: the tile configuration
// first, then the picture components with the shader control; the tween control refuses
// the moves along x, y and z and the local moves (tile objects move by tile walks).
void EmplaceTileComponents(NState_Abstract& state);

// Gives the transform the size of the picture shown, its origin at the centre.
void SizeToPicture(NState_Abstract& state);

}  // namespace SpriteShape

}  // namespace tdl
