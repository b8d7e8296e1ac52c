/*
 * Drives a CClickable frame by frame with a made-up pointer and button, and checks its state, its
 * callables and its script lines. `Frame` sets the input and calls `UpdateInput`. Callables run at
 * once and write to `reactions`, whereas script lines wait in the picking manager's queue until
 * `QueuedLines` runs its entries against a recording script side. Further tests cover a forced
 * state, what keeps an object from taking input, and saving and loading.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Empty/NEmpty.h"
#include "81.Components/Clickable/CClickable.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "88.Managers/PickingMgr/PickingMgr.h"
#include "support/DetachedScriptSide.h"
#include "support/SceneFixture.h"
#include "support/ScopedSide.h"
#include "support/XmlAttributes.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

// A button-like object in play mode: its hit test answers `over`, its callables and the
// lines it queues are recorded.
class ClickableTest : public SceneTest {
protected:
    void SetUp() override {
        Begin(true);
        // The lines a clickable queues end up in this manager, so it has to exist before the first
        // frame.
        CPickingMgr::Create();
        button = NEmpty::Create(L"okay");
        ASSERT_TRUE(Objects().AddToEntities(button));
        NState_Abstract& state = button->GetAbstractState(NStateGetMethod::PUSH);
        CClickable& c = *state.EmplaceComponent<CClickable>();
        c.touch_mode = CClickable::mouse;
        c.SetScreenSpaceName(L"vn_screen_space_main");
        // The function reads `over` each time it is called, so `Frame` can move the pointer
        // without setting a new hit test.
        c.SetHitTestFunc([this] { return over; });
        c.SetOnTouchExitFunc([this] { reactions.push_back(L"exit"); });
        c.SetOnTouchStartFunc([this] { reactions.push_back(L"start"); });
        c.SetOnPressedFunc([this] { reactions.push_back(L"pressed"); });
        c.SetOnHeldFunc([this] { reactions.push_back(L"held"); });
        c.SetOnClickedUpFunc([this] { reactions.push_back(L"clicked"); });
        c.on_touch_start_tdl_command = L"note start";
        c.on_touch_exit_tdl_command = L"note exit";
        c.on_clicked_up_tdl_command = L"note click";
    }
    void TearDown() override {
        CPickingMgr::Destroy();
        SceneTest::TearDown();
    }
    // A fresh engine and button for the next case of a table.
    void Reset() {
        // SetUp creates the picking manager again, so the old one goes first, and the lines of the
        // last case with it. `reactions` belongs to the fixture and outlives the button, so it has
        // to be cleared by hand.
        CPickingMgr::Destroy();
        reactions.clear();
        SetUp();
    }

    CClickable& Clickable() { return button->GetAbstractState().GetComponent<CClickable>(); }
    static void Key(TdlKeyState key) { CInputMgr::GetInstance().CurFrameData().tdlkey_states[L"l.click"].state = key; }
    // One input frame: the pointer is over the object or not, the left button in `key`.
    bool Frame(bool pointerOver, TdlKeyState key) {
        over = pointerOver;
        Key(key);
        // The test stands in for the input manager's new frame here: without this, a click taken
        // in one frame would still read as taken in the next.
        CInputMgr::GetInstance().CurFrameData().click_taken = false;
        return Clickable().UpdateInput();
    }
    static bool ClickTaken() { return CInputMgr::GetInstance().CurFrameData().click_taken; }
    // The command lines of the picking manager's queue, as they would run.
    static std::vector<tstring> QueuedLines() {
        struct Recorder : DetachedScriptSide {
            void DispatchLine(int, const tstring&, const tstring& line, std::uint64_t, LineCheck) override {
                lines.push_back(line);
            }
            std::vector<tstring> lines;
        } recorder;
        // The recorder takes the script side's place only while this function runs, so each
        // callback's line arrives in `DispatchLine` instead of being run.
        const ScopedSide<ScriptSide> scoped(recorder);
        for (const auto& entry : CPickingMgr::GetInstance().GetQueue()) entry.callback();
        // `lines` is a member, not a local variable, so a plain return would copy it; the move has
        // to be written out.
        return std::move(recorder.lines);
    }

    std::shared_ptr<NEmpty> button;
    bool over = false;
    std::vector<std::wstring> reactions;
};

constexpr TdlKeyState kFree = TdlKeyState::none;
constexpr TdlKeyState kDown = TdlKeyState::down;
// The key's `pressed` means still down after the first frame, and answers to the clickable's
// `held`. The clickable's `pressed` belongs to the frame in which the key is `down`.
constexpr TdlKeyState kHeld = TdlKeyState::pressed;
constexpr TdlKeyState kUp = TdlKeyState::up;

TEST_F(ClickableTest, PointerSequences) {
    struct Step {
        bool over;
        TdlKeyState key;
        ClickableState expected;
        bool moved;  // what UpdateInput answers
        bool taken;  // whether the frame's click was taken
    };
    struct Case {
        const char* name;
        std::uint8_t mode;
        // With 0, leaving the object ends the press with an exit and no click. With 1, the press
        // is held wherever the pointer goes and the release still clicks.
        std::int32_t holdOutside;
        std::vector<Step> steps;
        std::vector<std::wstring> reactions;
        std::vector<tstring> lines;
    };
    using S = ClickableState;
    // Only touch start, exit and click have a command, so presses and holds show up in the
    // reactions but not in the lines. The first case also shows that the new hover after a click
    // runs the start callable again while the queue holds just one start line. In the fourth, a
    // button already down on arrival takes the frame's click yet leaves the state at none until it
    // is released.
    const Case cases[] = {
        {"mouse: hover, press, held, click, hover again",
         CClickable::mouse,
         0,
         {{true, kFree, S::touch_start, false, false},
          {true, kDown, S::pressed, true, true},
          {true, kHeld, S::held, true, true},
          {true, kHeld, S::held, true, true},
          {true, kUp, S::clicked_up, true, false},
          {true, kFree, S::touch_start, false, false}},
         {L"start", L"pressed", L"held", L"held", L"clicked", L"start"},
         {L"note start", L"note click"}},
        {"mouse: dragged off and released, no click",
         CClickable::mouse,
         0,
         {{true, kFree, S::touch_start, false, false},
          {true, kDown, S::pressed, true, true},
          {false, kHeld, S::none, false, false},
          {false, kUp, S::none, false, false}},
         {L"start", L"pressed", L"exit"},
         {L"note start", L"note exit"}},
        {"mouse: dragged off holding outside, released anywhere",
         CClickable::mouse,
         1,
         {{true, kFree, S::touch_start, false, false},
          {true, kDown, S::pressed, true, true},
          {false, kHeld, S::held, true, true},
          {false, kUp, S::clicked_up, true, false},
          {false, kFree, S::none, false, false}},
         {L"start", L"pressed", L"held", L"clicked", L"exit"},
         {L"note start", L"note click", L"note exit"}},
        {"mouse: button down before the pointer arrives",
         CClickable::mouse,
         0,
         {{false, kDown, S::none, false, false},
          {true, kHeld, S::none, false, true},
          {true, kUp, S::touch_start, false, false}},
         {L"start"},
         {L"note start"}},
        {"touch: start and press in one frame, click, then exit",
         CClickable::touch,
         0,
         {{true, kDown, S::pressed, true, true},
          {true, kHeld, S::held, true, true},
          {true, kUp, S::clicked_up, true, false},
          {true, kFree, S::none, false, false}},
         {L"start", L"pressed", L"held", L"clicked", L"exit"},
         {L"note start", L"note click", L"note exit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        // Mode and hold setting follow `Reset`, as it builds a new button in mouse mode.
        Clickable().touch_mode = c.mode;
        Clickable().SetHoldOutside(c.holdOutside);
        int frame = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(frame++);
            EXPECT_EQ(Frame(step.over, step.key), step.moved);
            EXPECT_EQ(Clickable().state, step.expected);
            EXPECT_EQ(ClickTaken(), step.taken);
        }
        EXPECT_THAT(reactions, ElementsAreArray(c.reactions));
        EXPECT_THAT(QueuedLines(), ElementsAreArray(c.lines));
    }
}

TEST_F(ClickableTest, AForcedPressClicksOnce) {
    Clickable().state_forced = ClickableState::pressed;
    // One frame runs both the pressed and the clicked callable, with the pointer away and the
    // button free. `UpdateInput` still answers false, although the state has changed.
    EXPECT_FALSE(Frame(false, kFree));
    EXPECT_EQ(Clickable().state, ClickableState::clicked_up);
    EXPECT_EQ(Clickable().state_forced, ClickableState::clicked_up);
    // The forced state now stands at clicked_up and outranks the pointer, so real presses over the
    // object add no reaction and no second click.
    Frame(true, kDown);
    Frame(true, kDown);
    EXPECT_THAT(reactions, ElementsAre(L"pressed", L"clicked"));
    EXPECT_THAT(QueuedLines(), ElementsAre(L"note click"));

    // The forced state does not wear off by itself; it has to be cleared before the pointer counts
    // again.
    Clickable().state_forced.reset();
    Frame(true, kFree);
    EXPECT_EQ(Clickable().state, ClickableState::touch_start) << "the pointer decides again";
}

TEST_F(ClickableTest, TheQueuedLineCarriesTheOwnersDepth) {
    // The transform is set before the frame that queues the line, whose entry is to carry this
    // depth.
    button->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CTransform>().SetR(2.5f);
    Frame(true, kFree);
    ASSERT_EQ(CPickingMgr::GetInstance().GetQueue().size(), 1u);
    EXPECT_FLOAT_EQ(CPickingMgr::GetInstance().GetQueue()[0].depth, 2.5f);
}

TEST_F(ClickableTest, OutsidePlayModeTheCallablesRunButNoLineIsQueued) {
    CoreHelper::CoreVars().gameplaymode = false;
    Frame(true, kFree);
    // Play mode is switched back on before the checks, so the tear-down finds the mode that SetUp
    // began with.
    CoreHelper::CoreVars().gameplaymode = true;
    EXPECT_THAT(reactions, ElementsAre(L"start"));
    EXPECT_THAT(CPickingMgr::GetInstance().GetQueue(), IsEmpty());
}

TEST_F(ClickableTest, WhatShutsInputOut) {
    struct Case {
        const char* name;
        // Run after `Reset`, so it has to look the button up when called; a reference taken while
        // the table is built would belong to an earlier button.
        std::function<void()> arrange;
        bool takesInput;
        ClickableState afterPress;
    };
    const auto alpha = [this](float objectAlpha, float minimum) {
        // The numbers are copied into the inner function, because it is called long after `alpha`
        // has returned and its parameters are gone.
        return [this, objectAlpha, minimum] {
            button->GetAbstractState(NStateGetMethod::PUSH)
                .GetComponent<CColour>()
                .SetColour(CoreMath::Colour(255, 255, 255, objectAlpha));
            // The object's alpha has to reach the minimum, and equal is enough: 254 is refused
            // against 255 but accepted against 254.
            Clickable().touch_min_alpha = minimum;
        };
    };
    const Case cases[] = {
        {"nothing", [] {}, true, ClickableState::pressed},
        {"alpha 254 under the default 255", alpha(254, 255), false, ClickableState::touch_start},
        {"alpha 254 against 254", alpha(254, 254), true, ClickableState::pressed},
        {"another screen space", [this] { Clickable().SetScreenSpaceName(L"menu"); }, false,
         ClickableState::touch_start},
        {"a locked screen space",
         [] { CoreHelper::SysVars().input_locked_screenspaces.pushCurVal().insert(L"vn_screen_space_main"); }, false,
         ClickableState::touch_start},
        {"a destroyed owner", [this] { button->Destroy(); }, false, ClickableState::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        // The hover comes first so that there is a state to keep. An object shut out afterwards
        // stays at touch_start when the button goes down, while one whose owner is destroyed falls
        // back to none.
        Frame(true, kFree);
        c.arrange();
        EXPECT_EQ(Clickable().CanReceiveInput(), c.takesInput);
        Frame(true, kDown);
        EXPECT_EQ(Clickable().state, c.afterPress);
    }
}

TEST_F(ClickableTest, AnUnknownTouchModeChangesNothing) {
    // 7 is neither the mouse nor the touch mode. The frame is refused with one failed check,
    // before any callable runs.
    Clickable().touch_mode = 7;
    EXPECT_FALSE(Frame(true, kFree));
    EXPECT_EQ(Clickable().state, ClickableState::none);
    EXPECT_THAT(reactions, IsEmpty());
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(HasSubstr("FAILED CHECK: false")));
}

TEST_F(ClickableTest, SaveAndLoad) {
    Clickable().state = ClickableState::held;
    Clickable().state_prev = ClickableState::pressed;
    pugi::xml_document doc;
    pugi::xml_node components = doc.append_child("components");
    Clickable().SaveToData(components);
    const std::vector<std::string> attributes = test::AttributeTexts(components.child("CClickable"));
    // States are saved as numbers, held as 3 and pressed as 2, so reordering the enum would change
    // what existing data means. An unset forced state writes no attribute, and neither the touch
    // mode nor the screen space name is saved.
    EXPECT_THAT(attributes, ElementsAre("state=3", "state_prev=2", "on_touch_start_tdl_command=note start",
                                        "on_touch_exit_tdl_command=note exit", "on_clicked_up_tdl_command=note click",
                                        "touch_min_alpha=255"));

    Clickable().state_forced = ClickableState::pressed;
    // The second save goes under a node of its own, so that `child` finds the clickable with the
    // forced state and not the one saved before.
    pugi::xml_node again = doc.append_child("again");
    Clickable().SaveToData(again);
    const auto loaded = CClickable::CreateFromData(again.child("CClickable"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->state, ClickableState::held);
    EXPECT_EQ(loaded->state_forced, ClickableState::pressed);
    EXPECT_EQ(loaded->on_clicked_up_tdl_command, L"note click");

    pugi::xml_document bare;
    ASSERT_TRUE(bare.load_string(R"(<CClickable state="9"/>)"));
    const auto odd = CClickable::CreateFromData(bare.first_child());
    ASSERT_TRUE(odd);
    // A missing attribute loads as 0, not as the 255 a new clickable has.
    EXPECT_EQ(odd->touch_min_alpha, 0.0f) << "takes input at any alpha";
    EXPECT_FALSE(odd->state_forced.has_value());
    // Loading keeps a number outside the enum as it is; only the next update replaces it.
    EXPECT_EQ(odd->state, static_cast<ClickableState>(9));
    // The mode is not part of the data, so it is set by hand before the update. No hit test is set
    // either, so the pointer does not count as over the object.
    odd->touch_mode = CClickable::mouse;
    odd->UpdateInput();
    EXPECT_EQ(odd->state, ClickableState::none) << "a state without a name gives way to the pointer";

    // pugixml answers a missing child with an empty node, whose name fails the check, so the
    // caller gets a null pointer.
    EXPECT_EQ(CClickable::CreateFromData(components.child("nothing")), nullptr);
    // This is the only failed check of the whole test, so the odd state above was loaded and
    // updated without one.
    EXPECT_THAT(runner->FailedChecks(),
                ElementsAre(HasSubstr("FAILED CHECK: tstring(component_node.name()) == L\"CClickable\"")));
}

}  // namespace
}  // namespace tdl::test
