/*
 * Reduces each object to a key of plain values, then sorts indices into the key list instead of
 * the keys themselves. KeyOf does all reading of components, so Less and Sort compare stored
 * numbers and never go back to the objects. A key is therefore only as fresh as its KeyOf call: an
 * object moved afterwards needs a new one before Sort.
 */
#include "88.Managers/RenderMgr/RenderOrder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "80.Obj/00/NObj.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/RenderMgr/SortPoints.h"

namespace tdl {

namespace {

// -1, 0 or 1 as a is drawn before, with, or after b; NaN after every number.
template <class T>
int CompareNumbers(T a, T b) {
    // A NaN is neither less nor greater than anything, so plain < would make it tie with every
    // number and break the consistent ordering std::sort requires. With a NaN and b 5 the result
    // is 1 - 0 = 1, so a comes later; two NaNs give 0.
    const bool aNan = std::isnan(a);
    const bool bNan = std::isnan(b);
    if (aNan || bNan) return static_cast<int>(aNan) - static_cast<int>(bNan);
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Differences in single precision, squares and sums in double precision.
double SquaredDistance(const CoreMath::Vector3<float>& a, const CoreMath::Vector3<float>& b) {
    const double dx = static_cast<double>(a.x - b.x);
    const double dy = static_cast<double>(a.y - b.y);
    const double dr = static_cast<double>(a.z - b.z);
    return dx * dx + dy * dy + dr * dr;
}

}  // namespace

RenderOrder::Key RenderOrder::KeyOf(NObj& obj) const {
    NState_Abstract& state = obj.GetAbstractState();
    return KeyOf(obj, state, state.FindComponent<CRenderable>(), state.FindComponent<CTransform>());
}

RenderOrder::Key RenderOrder::KeyOf(NObj& obj, NState_Abstract& state, const CRenderable* renderable,
                                    CTransform* transform) const {
    Key key;
    key.obj = &obj;
    key.made = obj.getMakingNumber();
    if (_settings.onCameraToFront) {
        key.onCamera = renderable && renderable->_camera_relationship == CameraRelationship::on_camera;
    }
    key.hasTransform = transform != nullptr;
    // The remaining fields keep their zeros, which Less does not read for such a key.
    if (!key.hasTransform) return key;
    const CoreMath::Vector3<float> point = obj_sort_point_xyr(state, *transform);
    key.key = _settings.byCameraDistance ? SquaredDistance(_settings.camera, point) : static_cast<double>(point.z);
    key.bottomY = GetWorldBoundsMaxY(*transform);
    key.pointY = point.y;
    return key;
}

bool RenderOrder::Less(const Key& a, const Key& b) const {
    // Reached with a difference only, so a goes first exactly when b is the one on camera.
    if (a.onCamera != b.onCamera) return b.onCamera;
    if (a.hasTransform != b.hasTransform) return a.hasTransform;
    if (a.hasTransform) {
        // The first criterion that differs decides: equal keys with bottoms 300 and 250 give 0,
        // then 1, so a is not less.
        for (const int order :
             {CompareNumbers(a.key, b.key), CompareNumbers(a.bottomY, b.bottomY), CompareNumbers(a.pointY, b.pointY)}) {
            if (order != 0) return order < 0;
        }
    }
    return a.made < b.made;
}

void RenderOrder::Sort(const std::vector<Key>& keys, std::vector<std::uint32_t>& order) const {
    const auto less = [&](std::uint32_t a, std::uint32_t b) { return Less(keys[a], keys[b]); };
    // Equal size means the old indices, a permutation of 0 to n - 1, are all valid for these keys.
    if (order.size() == keys.size() && std::is_sorted(order.begin(), order.end(), less)) return;
    order.resize(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), less);
}

}  // namespace tdl
