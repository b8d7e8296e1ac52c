#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "80.Obj/00/NObj.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Volume/CVolume.h"
#include "87.CmdHandlers/AuthoringGuideText.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "89.Misc/HelperUtf8.h"
#include "support/ReferenceEntries.h"
#include "support/ReferenceQuotes.h"
#include "support/SoundFiles.h"

// Which of two tweens of one kind on one object has the last word, as the tween commands'
// entries of docs/commands.md say: a later move, rotation, zoom or volume change replaces
// the running one, while colour tweens run side by side and the one that ends last wins. A
// slow tween is started, a quick one a tenth of a second later; each pair ends where its
// twin ends, the quick tween alone or the slow one alone. And what one repetition of `loop`
// is, as its entry's table gives it.

namespace tdl::test {
namespace {

constexpr int kFramesToEnd = 150;  // two and a half seconds at 60 frames a second

class TweenKindsTest : public ParserTestBase {
protected:
    // What `lines` leave in the value that `read` takes of the object `name`, once every
    // tween has ended.
    float Play(const std::string& lines, const wchar_t* name, const std::function<float(NObj&)>& read) {
        runner.reset();
        StartMain(lines);
        runner->StepFrames(kFramesToEnd);
        const std::shared_ptr<NObj> obj = getObjWithName(name);
        if (!obj) {
            ADD_FAILURE() << "no object " << NHelper::wideToUtf8(name);
            return 0.f;
        }
        return read(*obj);
    }

    static float Red(NObj& obj) { return obj.GetAbstractState().GetComponent<CColour>().GetColour().r; }
};

TEST_F(TweenKindsTest, AMoveRotationZoomOrVolumeReplacesTheRunningOneAndColourTweensRunTogether) {
    project.Write("Data/BGM/hum.wav", Wav16(1, 22050, std::vector<std::int16_t>(22050 * 3, 0)));
    const auto transform = [](NObj& obj) -> CTransform& { return obj.GetAbstractState().GetComponent<CTransform>(); };
    const std::function<float(NObj&)> red = Red;
    const std::function<float(NObj&)> alpha = [](NObj& obj) {
        return obj.GetAbstractState().GetComponent<CColour>().GetColour().a;
    };
    const std::function<float(NObj&)> x = [&](NObj& obj) { return transform(obj).GetXY().x; };
    const std::function<float(NObj&)> turn = [&](NObj& obj) { return transform(obj).GetRotation().z; };
    const std::function<float(NObj&)> scale = [&](NObj& obj) { return transform(obj).GetScale().x; };
    const std::function<float(NObj&)> volume = [](NObj& obj) {
        return obj.GetAbstractState().GetComponent<CVolume>().val;
    };
    constexpr const char* kEmpty = "empty o 0 0 0\n";
    struct Case {
        const char* entry;
        std::string make;
        std::string slow;
        std::string quick;
        const wchar_t* name;
        std::function<float(NObj&)> read;
        bool replaces;
    } const cases[] = {
        {"rgb", kEmpty, "rgb o #404040 1000", "rgb o #ffffff 200", L"o", red, false},
        {"hsl", kEmpty, "hsl o 0 0 25 1000", "hsl o 0 0 100 200", L"o", red, false},
        {"alpha", kEmpty, "alpha o 64 1000", "alpha o 255 200", L"o", alpha, false},
        {"move", kEmpty, "move o 600 0 1000", "move o 10 0 200", L"o", x, true},
        {"rotate", kEmpty, "rotate o 90 1000", "rotate o 10 200", L"o", turn, true},
        {"zoom", kEmpty, "zoom o 50% 1000", "zoom o 200% 200", L"o", scale, true},
        {"volume", "bgm hum.wav\n", "volume vn_sysBGM 10% 1000", "volume vn_sysBGM 90% 200", L"vn_sysBGM", volume,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::string entry = OneLine(ReferenceEntry(c.entry));
        const std::string says =
            c.replaces ? "stops the object's running" : "stops none of the object's running colour";
        EXPECT_NE(entry.find(says), std::string::npos) << "the entry says: " << says;
        const float both = Play(c.make + c.slow + "\nwait 100\n" + c.quick + "\n", c.name, c.read);
        const float slowAlone = Play(c.make + c.slow + "\n", c.name, c.read);
        const float quickAlone = Play(c.make + c.quick + "\n", c.name, c.read);
        ASSERT_NE(slowAlone, quickAlone);
        EXPECT_FLOAT_EQ(both, c.replaces ? quickAlone : slowAlone);
    }
    std::ifstream in(std::string(TDL_SOURCE_DIR) + "/docs/commands.md");
    std::ostringstream reference;
    reference << in.rdbuf();
    EXPECT_NE(OneLine(reference.str())
                  .find("**A new move, rotation, zoom or volume replaces the running one; colour tweens run "
                        "together.**"),
              std::string::npos);
}

TEST_F(TweenKindsTest, TheReferencesLampEndsDimUnlessItsTweensAreEndedFirst) {
    const std::vector<CodeBlock> blocks = CodeBlocks(ReferenceEntry("rgb"));
    ASSERT_EQ(blocks.size(), 2u);
    const std::string entry = OneLine(ReferenceEntry("rgb"));
    EXPECT_NE(entry.find("leaves `lamp` at `#404040`"), std::string::npos);
    EXPECT_NE(entry.find("leaves it at `#ffffff`"), std::string::npos);
    ASSERT_NE(blocks[1].text.find("tweenEnd lamp | "), std::string::npos);
    struct Case {
        const char* name;
        std::string lines;
        float red;
    } const cases[] = {
        {"the slow dim wins", blocks[0].text, 0x40},
        {"ended first, the light replaces it", blocks[1].text, 0xff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Play("empty lamp 0 0 0\n" + c.lines, L"lamp", Red), c.red);
    }
}

// The `loop` entry's table, each row played from x 0 on frames of 10 ms: where its object
// stands 300 ms in, in the first run, 700 ms in, in the second (the next run, or the way
// back), and at the end.
TEST_F(TweenKindsTest, OneRepetitionOfALoopIsOneRunOrThereAndBack) {
    const std::string entry = ReferenceEntry("loop");
    EXPECT_NE(OneLine(entry).find("**One repetition** is one run of the tween's duration for `1`, from its start to "
                                  "its end: the object is put back at the start for the next"),
              std::string::npos);
    EXPECT_NE(OneLine(entry).find("For `2` it is there and back, twice the duration"), std::string::npos);
    struct Case {
        const char* line;
        float firstRun;
        float secondRun;
    } const cases[] = {
        {"loop 1 x2 movex a 100 400", 75.f, 75.f},
        {"loop 1 x2 movex2 a 100 400", 75.f, 175.f},
        {"loop 2 x1 movex a 100 400", 75.f, 25.f},
    };
    ScriptRunner::Options options;
    options.frameMs = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The row: "| `line` | runs | end |".
        const std::size_t row = entry.find(std::string("| `") + c.line + "` | ");
        ASSERT_NE(row, std::string::npos) << "the entry's table has no row for it";
        const std::string cells = entry.substr(row, entry.find('\n', row) - row);
        const float end = std::stof(cells.substr(cells.rfind("| ", cells.size() - 3) + 2));
        runner.reset();
        StartMain(std::string("empty a 0 0 0\n") + c.line + "\n", options);
        const auto x = [] { return getObjWithName(L"a")->GetAbstractState().GetComponent<CTransform>().GetXY().x; };
        // A frame or two goes to the start of each run.
        runner->StepFrames(31);
        EXPECT_NEAR(x(), c.firstRun, 5.f);
        runner->StepFrames(40);
        EXPECT_NEAR(x(), c.secondRun, 5.f);
        runner->StepFrames(40);
        EXPECT_FLOAT_EQ(x(), end);
    }
}

}  // namespace
}  // namespace tdl::test
