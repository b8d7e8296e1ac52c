/*
 * Tests the sky script command, first through the object it leaves in the scene and its saved
 * form, then through the pixels drawn. The first fixture supplies six plain faces, and its scripts
 * use prev lines to put the result of the line before them into results. The second fixture builds
 * on the first, adds faces whose colours encode face and quadrant, and needs a GL context, without
 * which its test is skipped. There the test runs a script that turns the camera, reads four screen
 * points and decodes each colour back to the face and quadrant it came from.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "80.Obj/Effects/Skybox/NSkybox.h"
#include "81.Components/Colour/CColour.h"
#include "87.CmdHandlers/ImageCommandTest.h"
#include "87.CmdHandlers/ScenePixels.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;

class SkyCommandTest : public ImageCommandTest {
protected:
    void SetUp() override {
        ImageCommandTest::SetUp();
        const Rgba colours[] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
        for (int face = 0; face < 6; ++face) Image("f" + std::to_string(face) + ".png", 4, 4, colours[face]);
    }

    static constexpr const char* kFaces = "f0.png f1.png f2.png f3.png f4.png f5.png";

    // Looks the sky up by type, so it finds one under whatever name. It gives back a single object
    // even if there were more, which is why the tests also count the skyboxes.
    static std::shared_ptr<NObj> Sky() { return getObjWithNType(NType::sysSkybox); }
};

TEST_F(SkyCommandTest, MakesTheOneSkyboxAndReplacesIt) {
    Run(std::string("sky ") + kFaces + "\nprev\nsky0 " + kFaces + "\nprev\n");
    EXPECT_THAT(results, ElementsAre(0, 0));
    const auto sky = Sky();
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->getName(), L"vn_skybox");
    // Alpha 0 comes from the sky0 form, so this tells that the object left is the second command's
    // and not the first's.
    EXPECT_EQ(sky->GetAbstractState().GetComponent<CColour>().GetColour().a, 0.f);
    EXPECT_EQ(getObjsWithNType(NType::sysSkybox).size(), 1u);
}

TEST_F(SkyCommandTest, AFaceThatCannotBeUsedKeepsTheOldSky) {
    // An empty message means that only the result is checked.
    struct Case {
        const char* name;
        std::string faces;
        int result;
        std::wstring message;
    };
    const Case cases[] = {
        {"faces of unequal sizes", "f0.png f1.png big.png f3.png f4.png f5.png", 7,
         L"[TextureCube] texture sizes are not equal"},
        {"equal faces that are not square", "a.png b.png a.png b.png a.png b.png", 7,
         L"[TextureCube] the face is not square: /images/a.png"},
        {"a missing face", "f0.png f1.png f2.png gone.png f4.png f5.png", 12, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first sky has no prev after it, so the one result recorded is that of the failing
        // command. Expecting exactly one per pass relies on results being empty when each script
        // starts.
        ScriptRunner& run = Run(std::string("sky ") + kFaces + "\nsky " + c.faces + "\nprev\n");
        EXPECT_THAT(results, ElementsAre(c.result));
        if (!c.message.empty()) EXPECT_THAT(run.Log(), testing::Contains(testing::HasSubstr(c.message)));
        ASSERT_TRUE(Sky());
        EXPECT_EQ(getObjsWithNType(NType::sysSkybox).size(), 1u);
    }
}

TEST_F(SkyCommandTest, SavesItsFacesInArgumentOrderAndLoadsThemAgain) {
    Run(std::string("sky ") + kFaces + "\n");
    // The pointer is borrowed: the shared_ptr it comes from is a temporary, so the scene must keep
    // the sky while the test uses it.
    auto* sky = dynamic_cast<NSkybox*>(Sky().get());
    ASSERT_TRUE(sky);
    pugi::xml_document document;
    pugi::xml_node obj = document.append_child("obj");
    obj.append_attribute("name") = "vn_skybox";
    sky->SaveObjToData(obj);
    const pugi::xml_node properties = obj.child("properties");
    for (int face = 0; face < 6; ++face) {
        // pugixml gives an empty string for an absent attribute, so a face that was not saved
        // shows up as a plain mismatch.
        EXPECT_EQ(std::string(properties.attribute(("filepath_" + std::to_string(face)).c_str()).value()),
                  "/images/f" + std::to_string(face) + ".png");
    }
    const auto loaded = NSkybox::CreateFromData(obj);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->getName(), L"vn_skybox");
}

// The sky seen by the 3D camera with a field of view of 90 degrees (z zoom 50%), so that the
// face it looks at fills the 64 x 48 window's height and the middle 48 columns. Each face is
// four quadrants of 8 x 8 pixels, coloured by face and quadrant (0 top-left, 1 top-right, 2
// bottom-left, 3 bottom-right of the picture), read back at the middle of each quadrant of
// the face on the screen.
class SkySceneTest : public SkyCommandTest {
protected:
    void SetUp() override {
        gl = GlContext::Shared();
        // The skip returns from SetUp at once, so the base fixture is not set up either; TearDown
        // tests the same pointer to match.
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        SkyCommandTest::SetUp();
        for (int face = 0; face < 6; ++face) {
            std::vector<std::uint8_t> pixels;
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 16; ++x) {
                    // The row gives 0 or 2 and the column adds 0 or 1: pixel (10, 3) is in
                    // quadrant 0 + 1 = 1, the top right.
                    const auto colour = Colour(face, (y < 8 ? 0 : 2) + (x < 8 ? 0 : 1));
                    pixels.insert(pixels.end(), colour.begin(), colour.end());
                }
            }
            project.Write("Data/Images/q" + std::to_string(face) + ".png", Png8(16, 16, 4, pixels));
        }
        gl->UseWindowTarget(64, 48);
    }
    void TearDown() override {
        if (!gl) return;
        runner.reset();
        ReleaseSceneGl();
    }

    // Face 3, quadrant 1 is {140, 90, 200, 255}. The largest values are 20 + 200 = 220 and 30 +
    // 180 = 210, so both fit a byte.
    static Rgba Colour(int face, int quadrant) {
        return {static_cast<std::uint8_t>(20 + 40 * face), static_cast<std::uint8_t>(30 + 60 * quadrant), 200, 255};
    }
    // The face and the picture's quadrant shown at the screen's (x, y); -1 for another colour.
    std::pair<int, int> Shown(int x, int y) {
        const ScenePixel p = SceneAt(*runner, *gl, x, y);
        for (int face = 0; face < 6; ++face) {
            for (int quadrant = 0; quadrant < 4; ++quadrant) {
                const Rgba c = Colour(face, quadrant);
                // Neighbouring faces differ by 40 in red and quadrants by 60 in green, so with a
                // tolerance of 3 at most one pair can match.
                if (ScenePixelsNear(p, {c[0], c[1], c[2], c[3]}, 3)) return {face, quadrant};
            }
        }
        return {-1, -1};
    }

    GlContext* gl = nullptr;
};

TEST_F(SkySceneTest, TheFacesLieAboveBelowBehindAheadLeftRightSidesMirroredTopAndBottomFlipped) {
    struct Case {
        const char* name;
        const char* turn;
        int face;
        std::array<int, 4> quadrants;  // shown at the screen's upper left, upper right, lower left, lower right
    };
    // Indexed by screen corner, holding the picture's quadrant: in kMirrored the upper left shows
    // quadrant 1, the picture's top right; in kFlipped it shows quadrant 2, its bottom left.
    constexpr std::array<int, 4> kMirrored{1, 0, 3, 2}, kFlipped{2, 3, 0, 1};
    const Case cases[] = {
        {"ahead at the start: the 4th, mirrored", "", 3, kMirrored},
        {"turned right: the 6th", "rotatey camera 90", 5, kMirrored},
        {"turned round: the 3rd", "rotatey camera 180", 2, kMirrored},
        {"turned left: the 5th", "rotatey camera 270", 4, kMirrored},
        {"looking up: the 1st, flipped", "rotatex camera 89", 0, kFlipped},
        {"looking down: the 2nd, flipped", "rotatex camera -89", 1, kFlipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(std::string("camera_mode 2\nzoom camera 50% 50% 50%\nsky q0.png q1.png q2.png q3.png q4.png q5.png\n") +
            c.turn + "\n");
        // The face covers columns 8 to 55 and rows 0 to 47, so a quadrant is 24 pixels wide and
        // high. Its middle lies 12 from the screen's centre (32, 24): columns 20 and 44, rows 12
        // and 36.
        const std::pair<int, int> shown[] = {Shown(20, 12), Shown(44, 12), Shown(20, 36), Shown(44, 36)};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(shown[i].first, c.face) << "at corner " << i;
            EXPECT_EQ(shown[i].second, c.quadrants[i]) << "at corner " << i;
        }
    }
}

}  // namespace
}  // namespace tdl::test
