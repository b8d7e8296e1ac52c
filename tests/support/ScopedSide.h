#pragma once

#include <memory>

namespace tdl::test {

// Installs a side (the script side, the scene side, the UI side) for the life of the scope,
// held by the test or by the scope itself; the side it replaced comes back after it. A core
// made within the scope installs its own over this one.
template <class Side>
class ScopedSide {
public:
    explicit ScopedSide(Side& side) : _scope(side) {}
    explicit ScopedSide(std::unique_ptr<Side> side) : _owned(std::move(side)), _scope(*_owned) {}

private:
    std::unique_ptr<Side> _owned;
    typename Side::Scope _scope;
};

}  // namespace tdl::test
