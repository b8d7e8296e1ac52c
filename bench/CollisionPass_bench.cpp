// 2,000 rectangle colliders in 10 groups, moved every step, with one collision check
// registered, in play mode: the collider manager's two passes of a frame (DetectCollisions,
// which also gathers the colliders, and Update_Fixed) against a plain O(n^2) loop making the
// same tests (shape, group, screen space, overlap) on plain records it makes from the step's
// positions, in the same run. Every pair is tested by design (there is no broad phase); the
// target is at most 1.3. Then the same passes with the collision filter keeping
// about a tenth of the colliders. Prints the times a step and the ratios.
//
//   CollisionPass_bench
//
// Build it in a release tree for figures worth quoting.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Empty/NEmpty.h"
#include "80.Obj/Physics/ColliderRect/NColliderRect.h"
#include "81.Components/Collider/CCollider.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/ColliderMgr/ColliderMgr.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace tdl;

constexpr int kColliders = 2000;
constexpr int kGroups = 10;
constexpr int kSteps = 20;
constexpr int kField = 2000;  // pixels square
constexpr int kSize = 16;
constexpr int kStepMove = 37;  // pixels a collider moves a step, in a direction of its own
// About a tenth of the field's area around its centre.
constexpr std::int32_t kTenthDistanceSquared = kField * kField / 10 * 7 / 22;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The plain record of one collider: what the pass compares before and in its geometry.
struct Plain {
    std::int32_t shape = 0;
    std::uint32_t group = 0;
    std::int32_t space = 0;
    CoreMath::Rect<int> rect;
};

struct PlainContact {
    int a = 0;
    int b = 0;
    CoreMath::Vector2<int> overlap;
};

void BruteForce(const std::vector<Plain>& plain, std::vector<PlainContact>& out) {
    const auto n = static_cast<int>(plain.size());
    for (int i = 0; i + 1 < n; ++i) {
        const Plain& a = plain[static_cast<std::size_t>(i)];
        for (int j = i + 1; j < n; ++j) {
            const Plain& b = plain[static_cast<std::size_t>(j)];
            if (a.shape != b.shape || a.group == b.group || a.space != b.space) continue;
            if (const auto overlap = a.rect.getIntersectionSize(b.rect)) out.push_back({i, j, *overlap});
        }
    }
}

// Where collider i stands at a step: it walks its own direction and wraps at the field.
CoreMath::Vector2<int> PositionAt(int i, int step) {
    const int dx = (i * 7919) % (2 * kStepMove + 1) - kStepMove;
    const int dy = (i * 104729) % (2 * kStepMove + 1) - kStepMove;
    const int x = ((i * 7331) % kField + dx * step) % kField;
    const int y = ((i * 3571) % kField + dy * step) % kField;
    return {(x + kField) % kField, (y + kField) % kField};
}

struct Times {
    double detectMs = 0;
    double fixedMs = 0;
    std::size_t contacts = 0;
};

Times RunPasses(const std::vector<std::shared_ptr<NColliderRect>>& colliders) {
    CColliderMgr& mgr = CColliderMgr::GetInstance();
    Times times;
    for (int step = 0; step < kSteps; ++step) {
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            const auto at = PositionAt(static_cast<int>(i), step);
            colliders[i]
                ->GetState(NStateGetMethod::PUSH)
                .GetComponent<CTransform>()
                .SetXY({static_cast<float>(at.x), static_cast<float>(at.y)});
        }
        mgr.Update();
        const auto detectStart = Clock::now();
        mgr.DetectCollisions();
        times.detectMs += MsSince(detectStart);
        const auto fixedStart = Clock::now();
        mgr.Update_Fixed();
        times.fixedMs += MsSince(fixedStart);
        times.contacts += mgr.DetectedCollisions().size();
        // The queued check commands are not what is measured.
        if (CoreState* core = CoreState::Current()) core->ClearEventFunctionsOfKinds({EventKind::collision});
    }
    return times;
}

double BruteForceMs(std::size_t& contacts) {
    double ms = 0;
    std::vector<Plain> plain(kColliders);
    std::vector<PlainContact> found;
    for (int step = 0; step < kSteps; ++step) {
        // The positions of the step are where the objects stand; the records of them are
        // the loop's to make, as the pass makes its own.
        std::vector<CoreMath::Vector2<int>> positions(kColliders);
        for (int i = 0; i < kColliders; ++i) positions[static_cast<std::size_t>(i)] = PositionAt(i, step);
        found.clear();
        const auto start = Clock::now();
        for (int i = 0; i < kColliders; ++i) {
            const auto at = positions[static_cast<std::size_t>(i)];
            plain[static_cast<std::size_t>(i)] = {
                0, static_cast<std::uint32_t>(i % kGroups + 1), 0, {at.x - kSize / 2, at.y - kSize / 2, kSize, kSize}};
        }
        BruteForce(plain, found);
        ms += MsSince(start);
        contacts += found.size();
    }
    return ms;
}

}  // namespace

int main() {
    test::TempProject project;
    test::ScriptRunner runner(project);
    CColliderMgr& mgr = CColliderMgr::GetInstance();

    std::vector<std::shared_ptr<NColliderRect>> colliders;
    for (int i = 0; i < kColliders; ++i) {
        auto obj = NColliderRect::Create(L"c" + std::to_wstring(i), kSize, kSize);
        obj->GetState().GetComponent<CCollider>()._data.group_id =
            static_cast<std::uint32_t>(mgr.GetCollisionGroupId(L"g" + std::to_wstring(i % kGroups)));
        CObjMgr::GetInstance().AddToEntities(obj);
        colliders.push_back(obj);
    }
    mgr.AddCollisionCheck(L"g0", L"g1", CollisionType::collision_start, L"var hits = 1", L"");

    const Times all = RunPasses(colliders);
    std::size_t bruteContacts = 0;
    const double bruteMs = BruteForceMs(bruteContacts);

    auto centre = NEmpty::Create(L"centre");
    centre->GetState(NStateGetMethod::PUSH).GetComponent<CTransform>().SetXY({kField / 2.f, kField / 2.f});
    CObjMgr::GetInstance().AddToEntities(centre);
    CoreHelper::SysVars().collision_filter_from_obj.setCurVal({L"centre", kTenthDistanceSquared, false});
    const Times tenth = RunPasses(colliders);

    std::printf("%d rectangle colliders in %d groups, %d steps, one check\n", kColliders, kGroups, kSteps);
    std::printf("contacts a pass: %.1f (plain loop %.1f)\n", static_cast<double>(all.contacts) / kSteps / 2,
                static_cast<double>(bruteContacts) / kSteps);
    std::printf("DetectCollisions: %.2f ms a step\n", all.detectMs / kSteps);
    std::printf("Update_Fixed:     %.2f ms a step\n", all.fixedMs / kSteps);
    std::printf("plain loop:       %.2f ms a step\n", bruteMs / kSteps);
    std::printf("ratio DetectCollisions: %.2f\n", all.detectMs / bruteMs);
    std::printf("ratio Update_Fixed:     %.2f\n", all.fixedMs / bruteMs);
    std::printf("with the filter keeping %zu colliders:\n", mgr.ColliderObjs().size());
    std::printf("DetectCollisions: %.2f ms a step\n", tenth.detectMs / kSteps);
    std::printf("Update_Fixed:     %.2f ms a step\n", tenth.fixedMs / kSteps);
    return 0;
}
