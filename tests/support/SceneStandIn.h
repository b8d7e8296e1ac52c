#pragma once

#include "support/ScopedSceneSide.h"

namespace tdl::test {

// For its life, the objects see the answers the test keeps in the variables `answers` points
// to, read at each ask; a null pointer leaves that answer to the managers.
class SceneStandIn {
public:
    struct Answers {
        const double* updateMs = nullptr;
        const double* renderMs = nullptr;
    };

    explicit SceneStandIn(Answers answers);

private:
    ScopedSceneSide _scope;
};

}  // namespace tdl::test
