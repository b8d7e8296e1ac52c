/*
 * Checks that a button survives being written to XML and built again, and that the freeze a click
 * puts on a wait group follows the saved state. The first two tests take the element of a live
 * button, edit it in places and hand it to the loader, comparing the result or the failed check.
 * The last drives save, rollback and load through script commands, so its steps depend on their
 * order.
 */
#include "UICommandTest.h"

namespace tdl::test {
namespace {

using R = CommandResult;
using testing::Contains;

class ButtonSaveTest : public UICommandTest {
protected:
    void SetUp() override {
        UICommandTest::SetUp();
        // Sets the default images and sounds, so the `button` lines below can name only a position
        // and options.
        ASSERT_EQ(Run(L"touchableRes up.png over.png down.png touch.wav click.wav"), R::success);
    }
};

TEST_F(ButtonSaveTest, APropertiesElementRoundTrips) {
    ASSERT_EQ(Run(L"button b 20 20 0 ignoreTrans note hi"), R::success);
    ASSERT_EQ(Run(L"touchArea b 1 2 3 4"), R::success);
    ASSERT_EQ(Run(L"highlight_if b \"lit == 1\""), R::success);
    pugi::xml_node element = Saved(L"b");
    const pugi::xml_node properties = element.child("properties");
    EXPECT_FALSE(properties.attribute("touchAreaScreen:left")) << "an unset screen area is not written";
    EXPECT_TRUE(element.child("obj_properties"));

    auto loaded = NButton::CreateFromData(element);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->triggerType, ButtonTrigger::command);
    EXPECT_TRUE(loaded->_ignore_trans);
    EXPECT_EQ(loaded->GetState().touchArea, (CoreMath::Rect<float>{1, 2, 3, 4})) << "not the image's size";
    EXPECT_FALSE(loaded->GetState().touchAreaScreen.has_value());
    EXPECT_EQ(loaded->GetState().highlightCondition, L"lit == 1");
    EXPECT_EQ(loaded->GetState().resources, Button(L"b")->GetState().resources);

    ASSERT_EQ(Run(L"touchAreaScreen b 5 6 7 8"), R::success);
    element = Saved(L"b");
    // Without the attribute the loaded trigger is `none`, although the same button gave `command`
    // above.
    element.child("properties").remove_attribute("triggerType");
    loaded = NButton::CreateFromData(element);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetState().touchAreaScreen, (CoreMath::Rect<float>{5, 6, 7, 8}));
    EXPECT_EQ(loaded->triggerType, ButtonTrigger::none);
}

TEST_F(ButtonSaveTest, AnElementThatCannotMakeAButtonFailsItsCheck) {
    ASSERT_EQ(Run(L"button b 20 20 0"), R::success);
    struct Case {
        const char* name;
        // A node is a handle into its document, so a spoiler taking it by value still changes the
        // caller's element.
        void (*spoil)(pugi::xml_node element);
        std::string check;
    };
    const Case cases[] = {
        {"NoProperties", [](pugi::xml_node e) { e.remove_child("properties"); }, "resources"},
        {"NoResources", [](pugi::xml_node e) { e.child("properties").remove_child("UIBasicRes"); }, "resources"},
        {"ImageGone",
         [](pugi::xml_node e) {
             e.child("properties").child("UIBasicRes").attribute("image_touched").set_value("gone.png");
         },
         "obj"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, because the previous spoiler changed its element.
        pugi::xml_node element = Saved(L"b");
        c.spoil(element);
        runner->FailedChecks();
        EXPECT_FALSE(NButton::CreateFromData(element));
        EXPECT_THAT(runner->FailedChecks(), Contains(Check(c.check)));
    }
}

// A click freezes its wait group; a rollback to before the click frees it, a load of a slot
// saved after it freezes it again.
TEST_F(ButtonSaveTest, AFrozenGroupFollowsRollbackAndLoad) {
    for (const auto& [name, x] : {std::pair{L"sel_a", 0}, {L"sel_b", 20}, {L"sel_c", 40}}) {
        ASSERT_EQ(Run(std::wstring(L"button ") + name + L" " + std::to_wstring(x) + L" 0 0"), R::success);
    }
    ASSERT_EQ(Run(L"setButtonGroup sel_"), R::success);
    // Stored before the click, while the group is still free.
    ASSERT_TRUE(Game().saveSaveData(NFilepath(L"_rollback_a"), {false, 0, 0, true}));
    // Reads the freeze in three places that must agree: the group's flag, the forced state of the
    // clicked `sel_b`, and `sel_a` refusing a hit at (2, 2), inside its image.
    const auto frozen = [this] {
        const bool clicked = Sys().btn_wait_group_prefixes.getCurVal(true).at(L"sel_").one_clicked;
        const bool forced = ClickableOf(L"sel_b").state_forced == ClickableState::clicked_up;
        EXPECT_EQ(clicked, forced);
        EXPECT_EQ(HitAt(*Button(L"sel_a"), 2.f, 2.f), !clicked);
        return clicked;
    };
    ASSERT_FALSE(frozen());
    ASSERT_TRUE(Button(L"sel_b")->OnClickableEvent(BtnState::clicked));
    ASSERT_TRUE(frozen());
    // Must come after the click and before the rollback, since the load at the end expects the
    // frozen group from this slot.
    ASSERT_EQ(Run(L"save 1"), R::success);

    ASSERT_EQ(Run(L"rollback_point"), R::success);
    ASSERT_EQ(Run(L"rollback"), R::success);
    Frame();
    EXPECT_FALSE(frozen());

    ASSERT_EQ(Run(L"load 1"), R::success);
    Frame();
    EXPECT_TRUE(frozen());
}

}  // namespace
}  // namespace tdl::test
