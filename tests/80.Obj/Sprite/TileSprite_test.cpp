/*
 * Checks tile images, still and animated: what their creation needs, the walk time they take from
 * the system, the moves they accept, and how they save and load. Creation looks for the picture
 * first and the walk area second, then copies the walk time into the animation component, where it
 * spreads an animation's pictures over one tile step. Tests therefore set the walk area and speed
 * after starting the engine and before calling Create.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "80.Obj/Sprite/TileObjectTest.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "81.Components/Transform/CTransform.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::IsEmpty;
using testing::Not;

class TileSpriteTest : public TileObjectTest {};

TEST_F(TileSpriteTest, ATileImageNeedsAPictureAndThenAWalkArea) {
    struct Case {
        const char* name;
        std::optional<Size> tile;
        const wchar_t* image;
        bool made;
        bool walkAreaCheck;
        std::vector<std::wstring> messages;
    };
    const Case cases[] = {
        {"square tiles", Size{32, 32}, L"a.png", true, false, {}},
        {"tiles that are not square are warned about",
         Size{32, 16},
         L"a.png",
         true,
         false,
         {L"(warning) tilelayer tile width != height. walk speeds may differ"}},
        {"no walk area", std::nullopt, L"a.png", false, true, {}},
        {"a missing picture is found before the walk area", std::nullopt, L"gone.png", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frames(17);
        WalkArea(c.tile);
        const auto made = NTileSprite::Create(L"t", c.image, {3, -4});
        EXPECT_EQ(made != nullptr, c.made);
        // The matcher is given its full type so that Not(walkAreaCheck) can convert to it in the
        // conditional below.
        const testing::Matcher<std::vector<std::string>> walkAreaCheck =
            Contains(testing::StartsWith("FAILED CHECK: CPathfinderMgr::GetInstance().HasWalkAreaObj() "));
        EXPECT_THAT(runner->FailedChecks(), c.walkAreaCheck ? walkAreaCheck : Not(walkAreaCheck));
        // An empty list is contained in any log, so cases without messages do not claim that the
        // log is empty.
        EXPECT_THAT(runner->Log(), testing::IsSupersetOf(c.messages));
        if (!made) continue;
        sTileSprite& s = made->GetState();
        EXPECT_EQ(s.GetComponent<CTileConfiguration>().offset_from_tile_center, (Size{3, -4}));
        EXPECT_EQ(s.GetComponent<CTransform>().GetBounds(), (CoreMath::Vector3<float>{4, 2, 0}));
        EXPECT_EQ(s.GetComponent<CTransform>().GetOrigin().x, .5f);
    }
}

TEST_F(TileSpriteTest, TheWalkTimePerTileIsTheSystemsCutToWholeMilliseconds) {
    struct Case {
        const char* name;
        std::optional<float> speed;
        int walk;
    };
    // The fraction is cut off, not rounded: 150.9 gives 150 and .5 gives 0. The case without a
    // speed leaves the system's setting alone, which yields 100.
    const Case cases[] = {{"the default", std::nullopt, 100}, {"150.9", 150.9f, 150}, {"0.5", .5f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frames(17);
        WalkArea(Size{32, 32});
        // Set before Create, because the time is read back right after it with no frame stepped in
        // between.
        if (c.speed) WalkSpeed(*c.speed);
        const auto made = NTileSprite::Create(L"t", L"a.png", {});
        ASSERT_TRUE(made);
        EXPECT_EQ(made->GetState().GetComponent<CSpriteAnimationCtrl>()._data.frames_total_duration_ms_override,
                  c.walk);
    }
}

TEST_F(TileSpriteTest, MovesAlongTheAxesAreRefusedWhileTileWalksAndLayerMovesAreTaken) {
    struct Case {
        TweenType type;
        bool taken;
    };
    const Case cases[] = {
        {TweenType::MoveX, false},      {TweenType::MoveY, false},      {TweenType::MoveZ, false},
        {TweenType::LocalMoveX, false}, {TweenType::LocalMoveY, false}, {TweenType::LocalMoveZ, false},
        {TweenType::MoveR, true},       {TweenType::TileMoveX, true},   {TweenType::TileMoveY, true},
    };
    Frames(17);
    WalkArea(Size{32, 32});
    const auto made = NTileSprite::Create(L"t", L"a.png", {});
    ASSERT_TRUE(made);
    for (const Case& c : cases) {
        const int type = static_cast<int>(c.type);
        SCOPED_TRACE(type);
        EXPECT_EQ(Walk(*made, c.type, 0, 64, 1000), c.taken);
        // The refusal names the type by number, so a message left by an earlier case cannot match
        // this one.
        const auto refused = L"cannot apply tween type: " + std::to_wstring(type) + L" to this object";
        if (c.taken) {
            EXPECT_THAT(runner->Log(), Not(Contains(refused)));
        } else {
            EXPECT_THAT(runner->Log(), Contains(refused));
        }
    }
}

TEST_F(TileSpriteTest, AnAnimationPassesThroughItsFramesInOneTileStep) {
    // Frames of 5 ms divide the 25 ms that each picture gets, so changes can be counted frame by
    // frame.
    Run("animation step 1 a.png 10 b.png 10 a.png 10 b.png 10\n", [] {
        ScriptRunner::Options options;
        options.frameMs = 5;
        return options;
    }());
    WalkArea(Size{32, 32});
    const auto made = NTileSprite::Create(L"t", L"step", {});
    ASSERT_TRUE(made);
    ASSERT_TRUE(CObjMgr::GetInstance().AddToEntities(made));
    auto& animation = made->GetState().GetComponent<CSpriteAnimationCtrl>();
    int changes = 0;
    // 40 frames of 5 ms are 200 ms, two walk times of 100 ms; with four pictures in each that
    // makes 8 changes, give or take one at the ends.
    for (int frame = 0; frame < 40; ++frame) {
        const int shown = animation._data.frame_idx;
        runner->StepFrames(1);
        changes += animation._data.frame_idx != shown ? 1 : 0;
    }
    // 100 ms over 4 pictures is 25 ms each; the 10s written in the script give way to the walk
    // time.
    EXPECT_EQ(animation._data.frame_duration_ms, 25);
    EXPECT_NEAR(changes, 8, 1);
}

TEST_F(TileSpriteTest, ATileImageSavesEmptyPropertiesAndLoadsWithoutAWalkArea) {
    Frames(17);
    WalkArea(Size{32, 32});
    WalkSpeed(150);
    const auto made = NTileSprite::Create(L"t", L"a.png", {3, 4});
    ASSERT_TRUE(made);
    made->GetState(NStateGetMethod::PUSH).GetComponent<CTileConfiguration>().SetCurrentTileXY({5, 6});
    ASSERT_TRUE(CObjMgr::GetInstance().AddToEntities(made));
    pugi::xml_document saved;
    ASSERT_TRUE(CObjMgr::GetInstance().SaveToData(saved));
    const pugi::xml_node obj =
        saved.find_node([](const pugi::xml_node& n) { return std::string(n.attribute("name").value()) == "t"; });
    ASSERT_TRUE(obj);
    EXPECT_TRUE(obj.child("obj_properties"));
    EXPECT_TRUE(obj.child("properties"));
    // The tile position and offset are not written here; they come back below from the rest of the
    // saved object.
    EXPECT_FALSE(obj.child("properties").first_child());
    EXPECT_FALSE(obj.child("properties").first_attribute());
    // Create refuses to make a tile image without a walk area, as tested above, but loading must
    // not depend on one.
    WalkArea(std::nullopt);
    ASSERT_TRUE(CObjMgr::GetInstance().CreateFromData(saved));
    auto* loaded = Find<NTileSprite>(L"t");
    ASSERT_TRUE(loaded);
    // made keeps the old object alive, so a different address proves that loading built a new one.
    EXPECT_NE(loaded, made.get());
    sTileSprite& s = loaded->GetState();
    EXPECT_EQ(s.GetComponent<CTileConfiguration>().GetCurrentTileXY(), (Size{5, 6}));
    EXPECT_EQ(s.GetComponent<CTileConfiguration>().offset_from_tile_center, (Size{3, 4}));
    EXPECT_EQ(s.GetComponent<CSpriteAnimationCtrl>()._data.frames_total_duration_ms_override, 150);
    EXPECT_EQ(s.GetComponent<CSpriteAnimationCtrl>().GetAnimName(), L"a.png");
}

}  // namespace
}  // namespace tdl::test
