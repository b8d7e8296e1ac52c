#pragma once

#include <functional>

#include "90.Utility/Math/Vector2.h"

namespace tdl {

// What the scene objects' components ask of input and picking, which live in the managers
// above them. The input manager, the picking manager and the camera manager install their
// parts; a part left empty answers as an engine without that manager would: the button is
// up, no click is taken, nothing is queued, the free camera is off and the pointer rests at
// the origin.
struct ObjectInputHooks {
    // Whether the left button (which is also the touch) is down in the current input
    // frame: pressed this frame or held.
    std::function<bool()> leftButtonDown;
    // Marks the current frame's left click as taken by an object, so that the key
    // triggers leave it alone.
    std::function<void()> takeClick;
    // Hands a callable and its depth to the picking manager, which picks among the frame's
    // queued callables after the tween step.
    std::function<void(float depth, std::function<void()> callback)> queuePick;
    // The pointer in game coordinates.
    std::function<CoreMath::Vector2<float>()> mousePosition;
    // Whether the free camera replaces the scene camera.
    std::function<bool()> freeCameraOn;

    // The process-wide hooks; core thread only.
    static ObjectInputHooks& Installed();
};

}  // namespace tdl
