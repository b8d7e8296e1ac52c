/*
 * Plays `btnText` scripts and compares the captions left under a button with the expected lists,
 * after checking that the reference entry promises the same behaviour. The `change` line is both
 * searched for in the entry and played as a script, so the documented line is the one that is run.
 * Captions reads the live object tree, so it has to be called while the case's runner still
 * exists.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "80.Obj/Text/Textbox/NTextbox.h"
#include "81.Components/Node/CNode.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "89.Misc/HelperUtf8.h"
#include "support/FontFiles.h"
#include "support/ImageFiles.h"
#include "support/ReferenceEntries.h"
#include "support/ReferenceQuotes.h"

// The captions `btnText` puts on a button, as its entry in docs/commands.md says: a second
// one is added beside the first, and the entry's line changes a caption.

namespace tdl::test {
namespace {

class ButtonCaptionsTest : public ParserTestBase {
protected:
    void SetUp() override {
        if (const std::string why = MissingTestFont(TestFont::dejaVuSans); !why.empty()) GTEST_SKIP() << why;
        // The scripts ask for NotoSans.ttf, so the DejaVu bytes are stored under that name. When
        // the font is missing, the skip above returns before anything is written.
        project.Write("Data/Fonts/NotoSans.ttf", ReadTestFont(TestFont::dejaVuSans));
        project.Write("Data/Images/start.png", Png8(32, 16, 4, std::vector<std::uint8_t>(32 * 16 * 4, 200)));
    }

    // The texts of the captions living under the button b_start, in their order.
    static std::vector<std::string> Captions() {
        std::vector<std::string> texts;
        const std::shared_ptr<NObj> button = getObjWithName(L"b_start");
        // A missing button gives an empty list, which fails the comparison because every case
        // expects at least one caption.
        if (!button) return texts;
        for (const auto& child : button->GetAbstractState().GetComponent<CNode>().GetChildren()) {
            const auto caption = std::dynamic_pointer_cast<NTextbox>(child);
            // The cast is null for children of other types. A caption on its way out may still
            // hang under the button, and counting it would report "Start" next to "Continue" after
            // the `change` line.
            if (!caption || caption->isDeadOrDying()) continue;
            // Both captions carry the same name, so only text and order tell them apart.
            EXPECT_EQ(caption->getName(), L"b_start_text");
            texts.push_back(NHelper::wideToUtf8(caption->GetState().WrittenText()));
        }
        return texts;
    }
};

TEST_F(ButtonCaptionsTest, ASecondCaptionIsAddedAndTheEntrysLineChangesIt) {
    const std::string entry = OneLine(ReferenceEntry("btnText"));
    const std::string change = "fadeout b_start_text 0 | btnText b_start NotoSans.ttf 24 \"Continue\"";
    ASSERT_NE(entry.find("**A second `btnText` adds a caption beside the first**: both stay on the button"),
              std::string::npos);
    ASSERT_NE(entry.find("named `<button>_text`"), std::string::npos);
    ASSERT_NE(entry.find("To change a caption, remove the old one by its name first: `" + change + "`"),
              std::string::npos);
    const std::string made = "button b_start start.png 20 20 5\nbtnText b_start NotoSans.ttf 24 \"Start\"\n";
    struct Case {
        const char* name;
        std::string then;
        std::vector<std::string> captions;
    } const cases[] = {
        {"one caption", "", {"Start"}},
        {"a second btnText adds one", "btnText b_start NotoSans.ttf 24 \"Continue\"\n", {"Start", "Continue"}},
        {"the entry's line changes it", change + "\n", {"Continue"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        StartMain(made + c.then);
        runner->RunUntilIdle();
        runner->StepFrames(2);
        EXPECT_EQ(Captions(), c.captions);
    }
}

}  // namespace
}  // namespace tdl::test
