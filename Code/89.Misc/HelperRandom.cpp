#include "89.Misc/HelperRandom.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <random>

#include "Platform/Memory/ProcessState.h"
namespace tdl::NHelper {

namespace {

struct RandomState {
    std::mt19937 engine;
    std::uniform_int_distribution<int> draw{0, 10000};
    bool seeded = false;
};

struct ShuffleState {
    std::mt19937 engine;
    bool seeded = false;
};

// Held by the process state: an object torn down at exit may still draw a number.
RandomState& randomState() { return platform::ProcessState::Get<RandomState>(); }
ShuffleState& shuffleState() { return platform::ProcessState::Get<ShuffleState>(); }

}  // namespace

void seedRandomGenerators(std::uint32_t seed) {
    auto& state = randomState();
    std::srand(seed);
    state.engine.seed(seed);
    state.draw.reset();
    state.seeded = true;
    auto& shuffle = shuffleState();
    shuffle.engine.seed(seed);
    shuffle.seeded = true;
}

int getRandomInt(int a, int b) {
    auto& state = randomState();
    if (!state.seeded) {
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        std::random_device device;
        state.engine.seed(device());
        state.seeded = true;
    }
    const std::int64_t lo = std::min(a, b);
    const std::int64_t hi = std::max(a, b);
    const int draw = state.draw(state.engine);
    // The span and the offset are taken wide, so that no range overflows and the result
    // stays between the bounds (a float sum would round large bounds away).
    const double step = std::round(draw / 10000.0 * static_cast<double>(hi - lo));
    return static_cast<int>(lo + static_cast<std::int64_t>(step));
}

std::size_t getShuffleIndex(std::size_t last) {
    auto& state = shuffleState();
    if (!state.seeded) {
        std::random_device device;
        state.engine.seed(device());
        state.seeded = true;
    }
    return std::uniform_int_distribution<std::size_t>(0, last)(state.engine);
}

}  // namespace tdl::NHelper
