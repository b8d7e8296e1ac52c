#pragma once

#include <memory>

#include "80.Obj/00/SceneSide.h"

namespace tdl::test {

// Installs a scene side for the life of the scope; the side it replaced comes back after
// it. A core made within the scope installs its own side over this one.
class ScopedSceneSide {
public:
    explicit ScopedSceneSide(std::unique_ptr<SceneSide> side) : _previous(SceneSide::Install(std::move(side))) {}
    ~ScopedSceneSide() { SceneSide::Install(std::move(_previous)); }
    ScopedSceneSide(const ScopedSceneSide&) = delete;
    ScopedSceneSide& operator=(const ScopedSceneSide&) = delete;

private:
    std::unique_ptr<SceneSide> _previous;
};

}  // namespace tdl::test
