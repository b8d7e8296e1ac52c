#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "81.Components/Colour/CColour.h"
#include "87.CmdHandlers/TextCommandTest.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "support/ImageFiles.h"

namespace tdl::test {
namespace {

// A scene of known draws drawn by the engine's render step: two images, one of them
// transparent at first, and a text of three letters, which the default shadow style draws
// with an outline pass under the letters.
class DrawCountTest : public TextCommandTest {
protected:
    void SetUp() override {
        TextCommandTest::SetUp();
        if (IsSkipped()) return;
        std::vector<std::uint8_t> red;
        for (int i = 0; i < 4 * 4; ++i) red.insert(red.end(), {255, 0, 0, 255});
        project.Write("Data/Images/red.png", Png8(4, 4, 4, red));
    }

    static std::uint64_t Draws() { return CGLState::GetInstance().GetDrawCount(); }
    static void SetAlpha(const wchar_t* name, float alpha) {
        getObjWithName(name)
            ->GetAbstractState(NStateGetMethod::PUSH)
            .GetComponent<CColour>()
            .SetColour({255, 255, 255, alpha});
    }
};

// Each frame counts its own draw calls from 0: one for each image drawn and one for each
// letter of each pass, whatever the frames before drew.
TEST_F(DrawCountTest, EachFrameCountsTheDrawCallsOfItsOwnScene) {
    Begin("cg a red.png 0 0 1\ncg0 b red.png 10 0 1\ntext t 0 50 0 mono.ttf 20 \"abc\"\n");
    runner->RunUntilIdle();
    struct Step {
        const char* name;
        const wchar_t* object;
        float alpha;
        std::uint64_t draws;
    };
    const Step steps[] = {
        {"one image and three letters in two passes", nullptr, 0, 7},
        {"the same scene again", nullptr, 0, 7},
        {"the second image shown", L"b", 255, 8},
        {"the text hidden", L"t", 0, 2},
        {"the first image hidden", L"a", 0, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.object) SetAlpha(step.object, step.alpha);
        Frames(1);
        EXPECT_EQ(Draws(), step.draws);
    }
}

}  // namespace
}  // namespace tdl::test
