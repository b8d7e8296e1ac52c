#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "00.Core/InputReport.h"
#include "80.Obj/00/NObj.h"
#include "81.Components/Colour/CColour.h"
#include "87.CmdHandlers/AuthoringGuideText.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "support/ImageFiles.h"

// The hover of docs/authoring.md's Idioms that lights a button when the pointer comes and dims
// it when it goes, played from the guide's lines: a pointer that leaves and comes back within
// the dim's second leaves the button lit, where a touch that only starts the light leaves it
// dim under the pointer.

namespace tdl::test {
namespace {

constexpr const char* kStart = "button lamp plate.png 90 215 30";

class AuthoringGuideHoverTest : public ParserTestBase {
protected:
    void SetUp() override {
        for (const CodeBlock& block : CodeBlocks(GuideSection("## Idioms"))) {
            if (block.text.starts_with(kStart)) buttonLines = block.text;
            if (block.text.starts_with("tweenEnd lamp\n")) lightLines = block.text;
        }
        ASSERT_FALSE(buttonLines.empty()) << "no block starting with " << kStart << " in " << kGuidePath;
        ASSERT_FALSE(lightLines.empty());
        project.Write("Data/Images/plate.png", Png8(220, 44, 4, std::vector<std::uint8_t>(220 * 44 * 4, 200)));
    }

    void Pointer(int x, int y, int frames) {
        runner->Host().Input().Queue(InputReport::PointerPosition({x, y}));
        runner->StepFrames(frames);
    }

    // The lamp's red after the pointer came, left and came back a tenth of a second later.
    float RedAfterComingBack(const std::string& lines) {
        runner.reset();
        Script("lamp_on.txt", lightLines);
        ScriptRunner::Options options;
        options.width = 640;
        options.height = 360;
        StartMain(lines + "wait\n", options);
        runner->StepFrames(2);
        Pointer(200, 237, 30);
        Pointer(10, 10, 6);
        Pointer(200, 237, 120);
        const std::shared_ptr<NObj> lamp = getObjWithName(L"lamp");
        return lamp ? lamp->GetAbstractState().GetComponent<CColour>().GetColour().r : -1.f;
    }

    std::string buttonLines;
    std::string lightLines;
};

TEST_F(AuthoringGuideHoverTest, TheLightEndsTheDimAndSoTheButtonStaysLitUnderThePointer) {
    const std::string touch = "onTouchStart lamp parallel_script lamp_on.txt\n";
    ASSERT_NE(buttonLines.find(touch), std::string::npos);
    std::string lightOnly = buttonLines;
    lightOnly.replace(lightOnly.find(touch), touch.size(), "onTouchStart lamp rgb lamp #ffffff 200\n");
    struct Case {
        const char* name;
        std::string lines;
        float red;
    } const cases[] = {
        {"the guide's lines", buttonLines, 0xff},
        {"a light that does not end the dim", lightOnly, 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RedAfterComingBack(c.lines), c.red);
    }
}

}  // namespace
}  // namespace tdl::test
