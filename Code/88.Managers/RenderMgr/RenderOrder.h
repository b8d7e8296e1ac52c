#pragma once

#include <cstdint>
#include <vector>

#include "90.Utility/Math/Vector3.h"

namespace tdl {

class CRenderable;
class CTransform;
class NObj;
class NState_Abstract;

// The draw order of a frame's objects: by layer (or by squared distance from the camera
// point in x, y and r), then by the lowest screen edge, then by the sort point's y, then in
// the order the objects were made (the one made later on top, the same in every run and
// after a load); optionally every object fixed to the screen after all others. The order is
// total: a NaN key comes after every number, objects without a transform come together
// after the others, so a sort never sees two objects that compare both ways.
class RenderOrder {
public:
    struct Settings {
        CoreMath::Vector3<float> camera;  // (x, y, r) of the camera
        bool byCameraDistance = false;
        bool onCameraToFront = false;
    };

    // What the order reads of one object, taken once per frame.
    struct Key {
        NObj* obj = nullptr;
        std::uint64_t made = 0;  // the object's making number, which the order reads instead of obj
        bool onCamera = false;  // counts only with onCameraToFront
        bool hasTransform = false;
        double key = 0.0;
        float bottomY = 0.f;
        float pointY = 0.f;
    };

    explicit RenderOrder(const Settings& settings) : _settings(settings) {}

    Key KeyOf(NObj& obj) const;
    // The same of the object's current state, with its renderable and transform (none where
    // null), all looked up by the caller.
    Key KeyOf(NObj& obj, NState_Abstract& state, const CRenderable* renderable, CTransform* transform) const;
    bool Less(const Key& a, const Key& b) const;
    // The draw order of the keys as their indices. `order` comes in as the order of an earlier
    // frame and is kept when it still sorts the keys (as it does while nothing moves): the
    // order is total, so the keys have one sorted sequence, whichever way it was found.
    void Sort(const std::vector<Key>& keys, std::vector<std::uint32_t>& order) const;

private:
    Settings _settings;
};

}  // namespace tdl
