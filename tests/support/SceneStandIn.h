#pragma once

#include "80.Obj/00/SceneSide.h"
#include "90.Utility/Math/Matrix4.h"
#include "90.Utility/Math/Vector2.h"
#include "support/ScopedSide.h"

namespace tdl::test {

// For its life, the objects see the answers the test keeps in the variables `answers` points
// to, read at each ask; a null pointer leaves that answer to the managers.
class SceneStandIn {
public:
    struct Answers {
        const double* updateMs = nullptr;
        const double* renderMs = nullptr;
        const CoreMath::Vector2<float>* pointer = nullptr;  // in game coordinates
        const CoreMath::Matrix4* viewProjection = nullptr;  // for every camera relationship
    };

    explicit SceneStandIn(Answers answers);

private:
    ScopedSide<SceneSide> _scope;
};

}  // namespace tdl::test
