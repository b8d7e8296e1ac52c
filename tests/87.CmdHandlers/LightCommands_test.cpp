/*
 * Plays short scripts of light commands and checks the results they answer, the lights they leave
 * and the light mode they set. Most tests go through the fixture's script runs; the one on lights
 * from elsewhere adds a light straight to the object manager, then executes a single command
 * against that state. The limit of 12 lights is tried from below, at and above it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Lights/NLight.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/ImageCommandTest.h"
#include "88.Managers/ObjMgr/ObjMgr.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;

class LightCommandTest : public ImageCommandTest {
protected:
    // Names run from l0 to l(count - 1): Lights(12) ends at l11, so a later "light l3" reuses a
    // name and "light extra" asks for a thirteenth.
    static std::string Lights(int count) {
        std::string lines;
        for (int i = 0; i < count; ++i) lines += "light l" + std::to_string(i) + " 0 0 0\n";
        return lines;
    }
};

TEST_F(LightCommandTest, LightsTakeTheirPlaceAndStartColour) {
    struct Case {
        const char* name;
        std::string line;
        CoreMath::Vector3<float> xyr;
        float alpha;
    };
    const Case cases[] = {
        {"a light keeps fractions", "light l 10.5 -20 3.5", {10.5f, -20, 3.5f}, 255},
        {"light0 starts without strength", "light0 l 1 2 3", {1, 2, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.line + "\nprev\n");
        EXPECT_THAT(results, ElementsAre(0));
        // A missing light ends the whole test, later cases included, before its parts are looked
        // up.
        ASSERT_TRUE(Find<NLight>(L"l"));
        EXPECT_EQ(Part<CTransform>(L"l").GetXYR(), c.xyr);
        EXPECT_EQ(Part<CColour>(L"l").GetColour().a, c.alpha);
    }
}

TEST_F(LightCommandTest, RefusalsAnswerTheirResults) {
    ExpectRuns({
        {"a position that is no number", "light l x 0 0", 15, {}},
        {"a name of another kind", "cg l a.png 0 0 0\nlight l 0 0 0", 12, {}},
        {"a thirteenth new light", Lights(12) + "light extra 0 0 0", 12, {L"cannot create more than 12 lights"}},
        {"a twelfth light replaced", Lights(12) + "light l3 5 5 5", 0, {}},
        {"lightMode without a number", "lightMode on", 15, {}},
    });
}

TEST_F(LightCommandTest, LightsBeyondTheLimitFromElsewhereStillBlockANewOne) {
    // Loading a save does not count lights: here a thirteenth arrives that way.
    ScriptRunner& run = Run(Lights(12));
    ASSERT_TRUE(CObjMgr::GetInstance().AddToEntities(NLight::Create(L"loaded")));
    ASSERT_EQ(getObjsWithNType(NType::light).size(), 13u);
    // With 13 lights present, a check for exactly 12 would let this one through; the limit must
    // hold from 12 upwards.
    EXPECT_EQ(Execute(&CommandTable::light, L"light extra 0 0 0"), CommandResult::failed);
    EXPECT_THAT(run.Log(), testing::Contains(L"cannot create more than 12 lights"));
    EXPECT_EQ(getObjsWithNType(NType::light).size(), 13u);
}

TEST_F(LightCommandTest, LightModeFollowsItsLine) {
    Run("lightMode 2\n");
    EXPECT_EQ(CoreHelper::SysVars().light_mode.getCurVal(true), 2);
    // Setting 1 first shows that 0 is really stored and that the last line wins.
    Run("lightMode 1\nlightMode 0\n");
    EXPECT_EQ(CoreHelper::SysVars().light_mode.getCurVal(true), 0);
}

}  // namespace
}  // namespace tdl::test
