/*
 * Loads cube textures from six picture files and checks the paths they report and the way loading
 * fails. The fixture writes six good faces and three unusable pictures; the failure cases swap one
 * of these, or a missing file, into an otherwise good call. Comparing the whole log then shows
 * where loading stopped.
 */
#include <gtest/gtest.h>

#include "88.Managers/ResourceMgrs/TextureMgr/TextureCube.h"
#include "TextureTestBase.h"

namespace tdl {
namespace {

// Six 2 × 2 faces named by the face they are given for, in the order the loader takes them.
class TextureCubeTest : public test::TextureTestBase {
protected:
    void SetUp() override {
        TextureTestBase::SetUp();
        // Each face gets its own grey, from 30 for "ny" to 180 for "px"; 12 samples are 2 × 2
        // pixels of 3 channels.
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            project.Write(std::string("Data/Images/") + kNames[i] + ".png",
                          test::Png8(2, 2, 3, std::vector<std::uint8_t>(12, static_cast<std::uint8_t>(30 * (i + 1)))));
        }
        // This one decodes without trouble, so only its size sets it apart from the other faces.
        project.Write("Data/Images/small.png", test::Png8(1, 1, 3, {1, 1, 1}));
        project.Write("Data/Images/text.png", "not a picture");
        // More pixels than the default budget.
        project.Write("Data/Images/huge.png", test::ClaimingSize(test::Png8(1, 1, 3, {1, 1, 1}), 9000, 9000));
        Logged();
    }
    static constexpr const char* kNames[] = {"ny", "py", "pz", "nz", "nx", "px"};
};

TEST_F(TextureCubeTest, PathsComeBackInTheOrderGiven) {
    TextureCube cube;
    ASSERT_TRUE(cube.loadFromFilepaths(L"ny.png", L"py.png", L"pz.png", L"nz.png", L"nx.png", L"px.png"));
    const auto paths = cube.GetFilepaths();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // The names are plain two-letter char strings, widened here through their pointer range.
        // Bare file names come back with the images folder in front.
        EXPECT_EQ(paths[i].GetText(), L"/images/" + std::wstring(kNames[i], kNames[i] + 2) + L".png");
    }
    EXPECT_EQ(Logged(), L"");
}

TEST_F(TextureCubeTest, LoadingStopsAtTheFirstBadFace) {
    const struct {
        const char* name;
        const wchar_t* negativeX;
        const wchar_t* positiveY;
        const wchar_t* message;
    } cases[] = {
        {"FaceOfAnotherSize", L"small.png", L"py.png", L"[TextureCube] texture sizes are not equal\n"},
        {"MissingFile", L"nx.png", L"none.png", L"could not get stream: /images/none.png\n"},
        {"NotAPicture", L"nx.png", L"text.png", L"[TextureCube] could not open data for: /images/text.png\n"},
        {"TooLarge", L"nx.png", L"huge.png",
         L"image too large: /images/huge.png (9000x9000)\n[TextureCube] could not open data for: /images/huge.png\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextureCube cube;
        // The swapped faces are the second and fifth arguments, so good faces still follow the bad
        // one; going on to them must not add to the log.
        EXPECT_FALSE(cube.loadFromFilepaths(L"ny.png", c.positiveY, L"pz.png", L"nz.png", c.negativeX, L"px.png"));
        EXPECT_EQ(Logged(), c.message);
        EXPECT_EQ(cube.getTextureToRender(), nullptr);
    }
}

}  // namespace
}  // namespace tdl
