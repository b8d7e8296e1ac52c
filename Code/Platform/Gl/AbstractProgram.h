#pragma once

namespace tdl::platform::gl {

// What every program a manager hands out shares: a holder of one linked GL program that
// callers convert to the concrete program they asked for.
class AbstractProgram {
public:
    AbstractProgram() = default;
    AbstractProgram(AbstractProgram&&) = default;
    AbstractProgram& operator=(AbstractProgram&&) = default;
    virtual ~AbstractProgram() = default;
};

}  // namespace tdl::platform::gl
