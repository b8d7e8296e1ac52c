#pragma once

#include <memory>

namespace tdl::test {

// Installs a side (the scene side, the UI side) for the life of the scope; the side it
// replaced comes back after it. A core made within the scope installs its own over this one.
template <class Side>
class ScopedSide {
public:
    explicit ScopedSide(std::unique_ptr<Side> side) : _previous(Side::Install(std::move(side))) {}
    ~ScopedSide() { Side::Install(std::move(_previous)); }
    ScopedSide(const ScopedSide&) = delete;
    ScopedSide& operator=(const ScopedSide&) = delete;

private:
    std::unique_ptr<Side> _previous;
};

}  // namespace tdl::test
