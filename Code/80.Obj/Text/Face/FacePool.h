#pragma once

#include <memory>
#include <vector>

namespace tdl {

class NFace;

// The character objects a text box has stopped showing, kept to show its next text: every
// dialogue line makes an object per character, and making one (its components, its run
// state, the allocations) costs several times what setting a kept one up anew does. Only
// faces that nothing else holds (no earlier line's state, no copy) and that hold no more
// than a new face are kept. A copied box starts with no spare faces of its own, so two boxes
// never hand out one face. Core thread only.
class FacePool {
public:
    using Lines = std::vector<std::vector<std::shared_ptr<NFace>>>;

    FacePool() = default;
    FacePool(const FacePool& /*other*/) {}
    FacePool& operator=(const FacePool& /*other*/) { return *this; }

    // Keeps the faces of the lines that only the lines hold, each letting go of its font,
    // and leaves empty pointers in their places.
    void TakeBack(Lines& lines);
    // A face as a new one is made at this moment: a kept one made new, else a new one.
    std::shared_ptr<NFace> Take();

private:
    std::vector<std::shared_ptr<NFace>> _spare;
};

}  // namespace tdl
