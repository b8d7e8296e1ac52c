#include "00.Core/VNState/Entities.h"
#include "80.Obj/Sprite/Basic/NSprite.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "80.Obj/Text/Face/NFace.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/TextCommandTest.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "SaveTestBase.h"
#include "support/ImageFiles.h"

namespace tdl::test {
namespace {

using R = CommandResult;
using testing::Contains;

// Text boxes and the backlog through save slots and rollback points, on a dialogue box "box"
// of Sans Mono 20 that is the current text box, with an image "icon.png" for wait icons and
// button images "up.png", "over.png" and "down.png".
class TextboxSaveTest : public SaveTest {
protected:
    void SetUp() override {
        if (const std::string why = PrepareTextDrawing(project, gl, 64, 48); !why.empty()) GTEST_SKIP() << why;
        for (const char* image : {"icon.png", "up.png", "over.png", "down.png"}) {
            project.Write(std::string("Data/Images/") + image, Png8(4, 4, 4, std::vector<std::uint8_t>(64, 255)));
        }
        SaveTest::SetUp();
        ASSERT_EQ(Run(L"textbox box 0 0 0 400 100 mono.ttf 20"), R::success);
        ASSERT_EQ(Run(L"useTextbox box"), R::success);
    }
    void TearDown() override {
        if (!gl) return;
        runner.reset();
        platform::gl::DrainGlErrors();
        platform::gl::DeleteQueuedGlNames();
    }

    static std::shared_ptr<NTextbox> Box(const wchar_t* name = L"box") {
        return std::dynamic_pointer_cast<NTextbox>(getObjWithName(name));
    }
    static std::vector<CoreMath::Vector2<float>> GlyphPlaces(NTextbox& box) {
        std::vector<CoreMath::Vector2<float>> places;
        for (const auto& line : box.GetState().lines) {
            for (const auto& face : line) places.push_back(face->GetAbstractState().GetComponent<CTransform>().GetXY());
        }
        return places;
    }

    GlContext* gl = nullptr;
};

// A box saved while its text is still being revealed loads with the same glyphs in the same
// places, its ruby and its wait icon, and shows its whole text at once. A speed never set
// stays unset, and the shadow's thickness is kept in whole pixels.
TEST_F(TextboxSaveTest, ABoxSavedMidRevealLoadsWholeWithItsGlyphsRubyAndWaitIcon) {
    ASSERT_EQ(Run(L"textWaitIcon box icon.png 3 4"), R::success);
    ASSERT_EQ(Run(L"\"a<ruby x>b</>c\\nd"), R::success);
    Box()->GetState().SetTextShadow(1, 1.75f, {1, 1}, CoreMath::Colour::White);
    runner->StepFrames(1);
    runner->Render();
    ASSERT_TRUE(Box()->IsDisplayingText());
    ASSERT_FALSE(Box()->GetState().settings.textSpeed);
    const auto places = GlyphPlaces(*Box());
    const std::size_t lineCount = Box()->GetState().lines.size();
    ASSERT_EQ(lineCount, 2u);

    ASSERT_EQ(Run(L"save 1"), R::success);
    const auto doc = SlotDocument(1);
    ASSERT_TRUE(doc);
    const pugi::xml_node properties =
        doc->find_node([](const pugi::xml_node& n) { return std::string_view(n.attribute("name").value()) == "box"; })
            .child("properties");
    EXPECT_FALSE(properties.attribute("textSpeed"));
    EXPECT_STREQ(properties.attribute("textShadow:thickness").value(), "1");
    EXPECT_STREQ(properties.attribute("text").value(), "abc\nd");
    EXPECT_STREQ(properties.child("ruby").child("rubyText").attribute("ruby").value(), "x");
    EXPECT_STREQ(properties.child("waitIcons").child("iconInfo").attribute("filename").value(), "icon.png");

    ASSERT_EQ(Run(L"\"other"), R::success);
    ASSERT_EQ(Run(L"load 1"), R::success);
    Settle();
    const std::shared_ptr<NTextbox> box = Box();
    ASSERT_TRUE(box);
    sTextbox& state = box->GetState();
    EXPECT_EQ(state.text, L"abc\nd");
    EXPECT_EQ(state.lines.size(), lineCount);
    EXPECT_EQ(GlyphPlaces(*box), places);
    EXPECT_FALSE(box->IsDisplayingText()) << "no reveal after a load";
    EXPECT_FALSE(state.settings.textSpeed);
    EXPECT_EQ(state.face_style.getOutlineThickness(), 1.f);
    ASSERT_EQ(state.ruby_texts.size(), 1u);
    EXPECT_EQ(state.ruby_texts.begin()->second.ruby, L"x");
    EXPECT_TRUE(state.ruby_texts.begin()->second.ruby_textbox);
    ASSERT_FALSE(state.waitIcons.empty());
    ASSERT_TRUE(state.waitIcons[0].icon);
    EXPECT_EQ(state.waitIcons[0].icon->GetAbstractState().GetComponent<CSpriteAnimationCtrl>().GetAnimName(),
              L"icon.png");
    EXPECT_EQ(state.waitIcons[0].offset, (CoreMath::Vector2<float>{3, 4}));
}

// The backlog's box keeps its settings but not its glyphs, and the backlog only its button
// resources: the lines it held are gone after the load.
TEST_F(TextboxSaveTest, TheBacklogKeepsOnlyItsButtonResourcesAndItsBoxNoGlyphs) {
    ASSERT_EQ(Run(L"touchableRes up.png over.png down.png"), R::success);
    ASSERT_EQ(Run(L"textbox blbox 0 0 0 400 100 mono.ttf 20"), R::success);
    ASSERT_EQ(Run(L"backlogNewPagePrefix \"\\n\""), R::success);
    ASSERT_EQ(Run(L"backlogConfig blbox"), R::success);
    ASSERT_EQ(Run(L"\"Hello"), R::success);
    ASSERT_EQ(Run(L"\"World"), R::success);
    ASSERT_EQ(CoreHelper::Entities().pBacklog->GetLines().size(), 2u);

    const pugi::xml_node box = Saved(L"blbox");
    EXPECT_EQ(box.attribute("nType").as_int(), static_cast<int>(NType::sysBacklogTextbox));
    EXPECT_TRUE(box.child("properties"));
    EXPECT_FALSE(box.child("properties").child("text"));
    EXPECT_FALSE(box.child("properties").child("ruby"));
    const std::shared_ptr<NTextbox> loadedBox = NTextbox::CreateFromData(box);
    ASSERT_TRUE(loadedBox);
    EXPECT_TRUE(loadedBox->GetState().lines.empty());

    ASSERT_EQ(Run(L"save 1"), R::success);
    const auto doc = SlotDocument(1);
    ASSERT_TRUE(doc);
    const pugi::xml_node resources =
        doc->child("SysEntities").child("Backlog").child("obj").child("properties").child("UIBasicRes");
    EXPECT_STREQ(resources.attribute("image_untouched").value(), "up.png");
    EXPECT_STREQ(resources.attribute("image_clicked").value(), "down.png");

    ASSERT_EQ(Run(L"load 1"), R::success);
    Settle();
    const auto& backlog = CoreHelper::Entities().pBacklog;
    ASSERT_TRUE(backlog);
    EXPECT_EQ(backlog->resources.image_touched, L"over.png");
    EXPECT_THAT(backlog->GetLines(), testing::Not(Contains(L"Hello"))) << "only the shown text comes back";
}

// Elements a load cannot make a box or a backlog from: the failed check of the step, no
// object; what a load can do without is left at its default.
TEST_F(TextboxSaveTest, BrokenElementsMakeNoObject) {
    ASSERT_EQ(Run(L"textWaitIcon box icon.png 3 4"), R::success);
    ASSERT_EQ(Run(L"\"a<ruby x>b</>c"), R::success);
    struct Case {
        const char* name;
        std::function<void(pugi::xml_node)> edit;
        const char* check;  // null: the box loads
    };
    const Case cases[] = {
        {"no font name", [](pugi::xml_node obj) { obj.child("properties").remove_attribute("fontName"); },
         "state.loadFontFromFile(fontName)"},
        {"a font that does not load",
         [](pugi::xml_node obj) { obj.child("properties").attribute("fontName").set_value("/fonts/none.ttf"); },
         "state.loadFontFromFile(fontName)"},
        {"a wait icon of another name",
         [](pugi::xml_node obj) { obj.child("properties").child("waitIcons").append_child("icon"); },
         "std::string(child.name()) == \"iconInfo\""},
        {"a ruby without its box",
         [](pugi::xml_node obj) {
             pugi::xml_node ruby = obj.child("properties").child("ruby").child("rubyText");
             ruby.remove_child("obj");
         },
         "!rubyTextboxNode.empty()"},
        {"a wait icon without a picture",
         [](pugi::xml_node obj) {
             obj.child("properties").child("waitIcons").child("iconInfo").attribute("filename").set_value("");
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pugi::xml_node obj = Saved(L"box");
        c.edit(obj);
        runner->FailedChecks();
        const std::shared_ptr<NTextbox> loaded = NTextbox::CreateFromData(obj);
        if (c.check) {
            EXPECT_FALSE(loaded);
            EXPECT_THAT(runner->FailedChecks(), Contains(Check(c.check)));
        } else {
            ASSERT_TRUE(loaded);
            EXPECT_EQ(loaded->GetState().text, L"abc");
        }
    }

    runner->FailedChecks();
    EXPECT_FALSE(NTextbox::CreateFromData(pugi::xml_node()));
    EXPECT_FALSE(NBacklog::CreateFromData(pugi::xml_node()));
    pugi::xml_document backlog;
    pugi::xml_node backlogObj = backlog.append_child("obj");
    backlogObj.append_attribute("name").set_value("vn_backlog");
    backlogObj.append_attribute("nType").set_value(static_cast<int>(NType::sysBacklog));
    EXPECT_FALSE(NBacklog::CreateFromData(backlogObj)) << "no properties";
    EXPECT_THAT(runner->FailedChecks(), testing::IsSupersetOf({Check("obj_node"), Check("resources")}));
}

// A rollback to the point of an earlier line shows that line's text again.
TEST_F(TextboxSaveTest, ARollbackBringsBackTheTextOfItsLine) {
    runner.reset();
    StartMain(
        "textbox box 0 0 0 400 100 mono.ttf 20\nuseTextbox box\ntextAutoWait 1\nrollback_point_AutoAdd 1\n"
        "\"First\n\"Second\n");
    runner->Host().frame = Quarters();
    runner->RunUntilIdle();
    ASSERT_EQ(Box()->GetState().text, L"First");
    for (int click = 0; click < 2; ++click) ASSERT_EQ(Run(L"continueRead"), R::success);
    runner->RunUntilIdle();
    ASSERT_EQ(Box()->GetState().text, L"Second");
    ASSERT_EQ(Run(L"rollback"), R::success);
    Settle();
    ASSERT_TRUE(Box());
    EXPECT_EQ(Box()->GetState().text, L"First");
}

// A slot's Info carries the line the current text box shows, for a load menu to list: its
// line breaks made spaces under save-text method 0, kept as they are under any other.
TEST_F(TextboxSaveTest, TheSlotInfoCarriesTheShownLineAsTheSaveTextMethodSays) {
    struct Case {
        const char* name;
        const char* method;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"LineBreaksBecomeSpaces", "0", L"one two"},
        {"LineBreaksKept", "1", L"one\ntwo"},
        {"AnyOtherMethodKeepsThem", "2", L"one\ntwo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        // The line goes on without waiting for a click ("\c"), straight to the save.
        StartMain(std::string("textbox box 0 0 0 400 100 mono.ttf 20\nuseTextbox box\nsaveTextMethod ") + c.method +
                  "\n\"one\\ntwo\\c\n~save 1\n~var shown = tdSaveInfo(1, \"text\")\n");
        runner->RunUntilIdle();
        ASSERT_EQ(Box()->GetState().text, L"one\ntwo");

        EXPECT_EQ(runner->Var(L"shown").value_or(L"missing"), c.text);
        const auto doc = SlotDocument(1);
        ASSERT_TRUE(doc);
        EXPECT_EQ(NHelper::utf8ToWide(doc->child("Info").attribute("text").value()), c.text);
    }
}

}  // namespace
}  // namespace tdl::test
