// 10,000 objects, each with a move and an alpha tween, stepped 600 frames of 16 ms through
// their tween components (the object update) against CTweenMgr::execTween called on the
// same kind of records kept in a plain list, in the same run. Prints both times and the
// components' time over the list's (the target is at most 2).
//
//   TweenStep_bench
//
// Build it in a release tree for figures worth quoting.

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "80.Obj/Empty/NEmpty.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/TweenMgr/TweenMgr.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace tdl;

constexpr int kObjects = 10000;
constexpr int kFrames = 600;
constexpr double kFrameMs = 16;
// Longer than the run, so that every tween works in every frame.
constexpr double kTweenMs = kFrames * kFrameMs * 2;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::vector<TweenInfo> TweensOf(NObj& obj) {
    const TweenInfo::Duration duration{TweenInfo::DurationType::total_time_ms, kTweenMs, false};
    return {TweenInfo(&obj, TweenType::MoveX, TweenMethod::Linear, duration, {0}, {1000}, false),
            TweenInfo(&obj, TweenType::Colour, TweenMethod::InOutQuad, duration, {255, 255, 255, 255},
                      {255, 255, 255, 0}, false)};
}

std::vector<std::shared_ptr<NEmpty>> MakeObjects(const wchar_t* prefix) {
    std::vector<std::shared_ptr<NEmpty>> objects;
    for (int i = 0; i < kObjects; ++i) objects.push_back(NEmpty::Create(prefix + std::to_wstring(i)));
    return objects;
}

}  // namespace

int main() {
    test::TempProject project;
    test::ScriptRunner::Options options;
    options.frameMs = kFrameMs;
    test::ScriptRunner runner(project, options);

    // Through the components: the objects' own update steps their tweens by the frame time.
    const auto tweened = MakeObjects(L"c");
    for (const auto& obj : tweened) {
        CTweenCtrl& ctrl = obj->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CTweenCtrl>();
        for (TweenInfo& tween : TweensOf(*obj)) ctrl.PushTween(tween);
    }
    const auto componentStart = Clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
        for (const auto& obj : tweened)
            obj->GetAbstractState().GetComponent<CTweenCtrl>().UpdateTweens(false, kFrameMs);
    }
    const double componentMs = MsSince(componentStart);

    // The same records in a plain list, stepped by the manager's step.
    const auto plain = MakeObjects(L"p");
    std::vector<TweenInfo> list;
    for (const auto& obj : plain) {
        for (TweenInfo& tween : TweensOf(*obj)) list.push_back(std::move(tween));
    }
    for (TweenInfo& tween : list) CTweenMgr::execTween(tween, 0);
    const auto listStart = Clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
        for (TweenInfo& tween : list) CTweenMgr::execTween(tween, kFrameMs);
    }
    const double listMs = MsSince(listStart);

    std::printf("%d objects, a move and an alpha tween each, %d frames\n", kObjects, kFrames);
    std::printf("components: %.2f ms a frame\n", componentMs / kFrames);
    std::printf("plain list: %.2f ms a frame\n", listMs / kFrames);
    std::printf("ratio: %.2f\n", componentMs / listMs);
    return 0;
}
