/*
 * Checks the parts of the core that need no running engine: how an EventFunction is filled, what
 * becomes of queued work when the core is destroyed, and how a run mode reaches the host.
 */
#include "00.Core/CoreMgr.h"

#include <gtest/gtest.h>

#include <memory>

#include "00.Core/HostApp.h"

namespace tdl {
namespace {

TEST(EventFunction, ConstructorsFillKindNameAndFlags) {
    int runs = 0;
    const EventFunction object = EventFunction::ForObject(L"btn", [&] { ++runs; });
    EXPECT_EQ(object.kind, EventKind::object_event);
    EXPECT_EQ(object.name, L"btn");
    EXPECT_TRUE(object.requireObject);
    EXPECT_EQ(object.pushMode, 0);

    const EventFunction key = EventFunction::ForKey(L"mouse.left", [&] { runs += 10; });
    EXPECT_EQ(key.kind, EventKind::key_trigger);
    EXPECT_EQ(key.name, L"key:mouse.left");
    EXPECT_FALSE(key.requireObject);
    EXPECT_EQ(key.pushMode, 0);

    // The copy shares the captured reference, so its body adds 10 to the same counter and the
    // object's body adds 1, which makes 11.
    EventFunction copy = key;
    copy.body();
    object.body();
    EXPECT_EQ(runs, 11);

    const EventFunction filled;
    EXPECT_EQ(filled.kind, EventKind::general);
    EXPECT_EQ(filled.name, L"");
    EXPECT_FALSE(filled.body);
}

TEST(CoreMgr, DestroyingTheCoreDropsQueuedWorkUnrun) {
    HostApp app(RunMode::application);
    CoreMgr& core = CoreMgr::Create(&app);
    int runs = 0;
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    core._eventFunctionQueue.push_back({3, EventFunction{EventKind::command_line, L"line", [held, &runs] { ++runs; }}});
    core._eventFunctionQueue_immediate.push_back({0, EventFunction::ForObject(L"o", [held, &runs] { ++runs; })});
    EXPECT_TRUE(core.vnstates.empty());
    // From here only the two queued lambdas own the integer, so the weak pointer expires exactly
    // when both are destroyed.
    held.reset();
    CoreMgr::Destroy();
    EXPECT_TRUE(watch.expired()) << "the queued bodies are destroyed";
    EXPECT_EQ(runs, 0);
}

TEST(CoreMgr, CopiesAnotherApplicationsRunMode) {
    HostApp app(RunMode::application);
    CoreMgr::Create(&app);
    // The mode lands in the HostApp given to Create, since the core works on that object and not
    // on a copy.
    CoreMgr::GetInstance().CopyRunMode(HostApp(RunMode::text_collection));
    EXPECT_EQ(app.RunMode(), RunMode::text_collection);
    CoreMgr::Destroy();
}

}  // namespace
}  // namespace tdl
