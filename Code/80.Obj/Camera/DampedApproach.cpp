/*
 * Moves a point one time step towards a goal with a spring whose exponential decay is replaced by
 * a rational approximation. Each call continues with the velocity the previous one left in the
 * process state.
 */
#include "80.Obj/Camera/DampedApproach.h"

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/Memory/ProcessState.h"

namespace tdl {

namespace {

constexpr float kMsPerSecond = 1000.f;
constexpr float kShortestSmoothingSeconds = 0.0001f;
// The terms of the exponential's approximation.
constexpr float kSquareTerm = 0.48f;
constexpr float kCubeTerm = 0.235f;

struct ApproachVelocity {
    glm::vec3 value{0.f};
};

glm::vec3 ToGlm(const CoreMath::Vector3<float>& v) { return {v.x, v.y, v.z}; }
CoreMath::Vector3<float> FromGlm(const glm::vec3& v) { return {v.x, v.y, v.z}; }

}  // namespace

CoreMath::Vector3<float> DampedApproach(const CoreMath::Vector3<float>& current_in,
                                        const CoreMath::Vector3<float>& goal_in, float smoothing_ms, float delta_ms) {
    // Returns before the velocity is touched, so the speed of an earlier approach survives a jump
    // and acts on the next smoothed call.
    if (smoothing_ms == 0.f) return goal_in;
    glm::vec3& velocity = platform::ProcessState::Get<ApproachVelocity>().value;
    const glm::vec3 current = ToGlm(current_in);
    const glm::vec3 goal = ToGlm(goal_in);

    const float seconds = std::max(smoothing_ms / kMsPerSecond, kShortestSmoothingSeconds);
    const float dt = delta_ms / kMsPerSecond;
    const float omega = 2.f / seconds;
    const float x = omega * dt;
    // With 200 ms smoothing and a 10 ms step, omega is 10, x is 0.1 and k about 0.905, close to
    // exp(-0.1).
    const float k = 1.f / (1.f + x + kSquareTerm * x * x + kCubeTerm * x * x * x);

    glm::vec3 change = current - goal;
    const float longest = std::sqrt(std::numeric_limits<float>::max()) * seconds;
    if (const float length = glm::length(change); length > longest) change *= longest / length;

    // Equals the goal unless the change was shortened above.
    const glm::vec3 target = current - change;
    const glm::vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    const glm::vec3 result = target + (change + temp) * k;
    // A positive product means the result lies beyond the goal: going from 0 to 10, a result of
    // 10.5 gives 10 * 0.5.
    if (glm::dot(goal - current, result - goal) > 0.f) {
        // Past the goal: stop on it, at rest.
        velocity = glm::vec3(0.f);
        return goal_in;
    }
    return FromGlm(result);
}

}  // namespace tdl
