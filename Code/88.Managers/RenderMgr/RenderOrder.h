#pragma once

#include <vector>

#include "90.Utility/Math/Vector3.h"

namespace tdl {

class NObj;

// The draw order of a frame's objects: by layer (or by squared distance from the camera
// point in x, y and r), then by the lowest screen edge, then by the sort point's y, then by
// address; optionally every object fixed to the screen after all others. The order is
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
        bool onCamera = false;  // counts only with onCameraToFront
        bool hasTransform = false;
        double key = 0.0;
        float bottomY = 0.f;
        float pointY = 0.f;
    };

    explicit RenderOrder(const Settings& settings) : _settings(settings) {}

    Key KeyOf(NObj& obj) const;
    bool Less(const Key& a, const Key& b) const;
    // Sorts the list in place; `keys` is scratch storage kept by the caller between frames.
    void Sort(std::vector<NObj*>& list, std::vector<Key>& keys) const;

private:
    Settings _settings;
};

}  // namespace tdl
