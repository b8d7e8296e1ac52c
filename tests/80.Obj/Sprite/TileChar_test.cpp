/*
 * Checks characters cut from a sprite sheet: the frame shown for a direction and state, the
 * animation clock, walking, saving and loading. A sheet has idle rows for down, up, left and
 * right, then walk rows in the same order; the state name picks the row and the clock picks the
 * column. Tests choose a frame length, create a character, add it to the object manager, start
 * walks as tweens and step frames, and the updates set state, direction and clock. The save tests
 * write the scene to an XML document, some edit it in place, and load it back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <string>
#include <vector>

#include "80.Obj/00/SceneSide.h"
#include "80.Obj/Sprite/TileObjectTest.h"
#include "81.Components/Location/CLocation.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "81.Components/Transform/CTransform.h"
#include "89.Misc/HelperUtf8.h"

namespace tdl::test {
namespace {

using testing::Contains;
using Region = CoreMath::Rect<float>;

class TileCharTest : public TileObjectTest {
protected:
    // A character on sheet.png facing `direction`, added to the scene.
    std::shared_ptr<NTileChar> Character(std::int32_t direction = CTileConfiguration::kFacingLargerY) {
        // The save tests search the scene for the name c. EXPECT is used because ASSERT cannot
        // return from a function that returns a value, so a failed creation comes back as null.
        auto made = NTileChar::Create(L"c", L"sheet.png", {32, 32}, {0, 0}, direction);
        EXPECT_TRUE(made);
        if (made) EXPECT_TRUE(CObjMgr::GetInstance().AddToEntities(made));
        return made;
    }
    static const tstring& StateName(NTileChar& c) { return c.GetState()._state_name; }
    static std::int32_t Direction(NTileChar& c) { return c.GetState().GetComponent<CTileConfiguration>().direction; }
    // The frame shown, as (column, row from the top) on a sheet of 32 x 32 frames.
    static std::pair<int, int> Frame(NTileChar& c) {
        const auto info = c.GetState().GetComponent<CSpriteAnimationCtrl>().GetCurrentTextureInfo_Optional();
        if (!info) return {-1, -1};
        const Region r = info->texture_region;
        // Region tops are counted from the bottom of the sheet, so the row is flipped: a top of
        // 5/8 gives 7 - 5 = 2. The .5 rounds to the nearest whole frame, and the fixed 4 and 8 fit
        // only a sheet of 4 x 8 frames.
        return {static_cast<int>(r.left * 4 + .5f), 8 - 1 - static_cast<int>(r.top * 8 + .5f)};
    }
};

TEST_F(TileCharTest, AFrameIsARegionOfItsRowCountedFromTheTop) {
    // Row 2, column 3 on a 4 x 8 sheet: left is 3/4, and top is (8 - 1 - 2) / 8 = 5/8. These
    // fractions are exact in a float, so plain equality works.
    const Region r = NTileChar::FrameRegion({128, 256}, {32, 32}, 2, 3);
    EXPECT_EQ(r.left, .75f);
    EXPECT_EQ(r.top, 5.f / 8);
    EXPECT_EQ(r.width, .25f);
    EXPECT_EQ(r.height, .125f);
}

TEST_F(TileCharTest, ACharacterIsMadeFacingItsWayOnItsSheet) {
    struct Case {
        const char* name;
        const wchar_t* sheet;
        Size frame;
        std::int32_t direction;
        const wchar_t* state;
        std::int32_t facing;
        CoreMath::Vector3<float> bounds;
    };
    // Direction 1 is left and 4 is down; 0 and 7 name no way, so both must come out as 4 with the
    // state down.idle.
    const Case cases[] = {
        {"facing down it shows the top-left frame", L"sheet.png", {32, 32}, 4, L"down.idle", 4, {32, 32, 0}},
        {"facing left", L"sheet.png", {32, 32}, 1, L"left.idle", 1, {32, 32, 0}},
        {"a direction of no way faces down after the first update",
         L"sheet.png",
         {32, 32},
         7,
         L"down.idle",
         4,
         {32, 32, 0}},
        {"direction 0 as a load passes it", L"sheet.png", {32, 32}, 0, L"down.idle", 4, {32, 32, 0}},
        {"13-pixel frames on a 22-pixel sheet lose a pixel in the size",
         L"odd.png",
         {13, 13},
         4,
         L"down.idle",
         4,
         {13, 13, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frames(17);
        const auto made = NTileChar::Create(L"c", c.sheet, c.frame, {1, 2}, c.direction);
        ASSERT_TRUE(made);
        EXPECT_EQ(StateName(*made), c.state);
        EXPECT_EQ(Direction(*made), c.facing);
        EXPECT_EQ(made->GetState().GetComponent<CTileConfiguration>().offset_from_tile_center, (Size{1, 2}));
        const auto bounds = made->GetState().GetComponent<CTransform>().GetBounds();
        EXPECT_NEAR(bounds.x, c.bounds.x, 1e-4);
        EXPECT_NEAR(bounds.y, c.bounds.y, 1e-4);
        // Frame only fits the 4 x 8 sheet, so odd.png is left out; the wstring makes this a
        // comparison of text and not of pointers.
        if (c.sheet == std::wstring(L"sheet.png") && c.facing == 4) EXPECT_EQ(Frame(*made), (std::pair{0, 0}));
    }
    const auto odd = NTileChar::Create(L"c", L"odd.png", {13, 13}, {}, 4);
    // The transform's bounds keep the 13 pixels asked for, but the texture's render size reads 12.
    const auto info = odd->GetState().GetComponent<CSpriteAnimationCtrl>().GetCurrentTextureInfo();
    EXPECT_EQ(info->render_size, (Size{12, 12}));
}

TEST_F(TileCharTest, ACharacterThatCannotBeCutIsNotMade) {
    Frames(17);
    // Takes what was logged so far, so that the check for an empty log sees only messages of the
    // two refused frame sizes.
    runner->Log();
    EXPECT_FALSE(NTileChar::Create(L"c", L"sheet.png", {0, 32}, {}, 4));
    EXPECT_FALSE(NTileChar::Create(L"c", L"sheet.png", {32, -1}, {}, 4));
    // A width of 0 or a negative height is refused without a message, unlike the missing sheet,
    // which is logged with its full path.
    EXPECT_TRUE(runner->Log().empty());
    EXPECT_FALSE(NTileChar::Create(L"c", L"gone.png", {32, 32}, {}, 4));
    EXPECT_THAT(runner->Log(), Contains(L"texture does not exist: /images/gone.png"));
}

TEST_F(TileCharTest, ASheetOfFewerThanEightRowsOfFramesIsMadeWithOneWarning) {
    Image("walk4.png", 128, 128, kRed);
    struct Case {
        const char* name;
        const wchar_t* sheet;
        Size frame;
        std::vector<std::wstring> warnings;
    };
    // Only whole rows count: 256 / 30 is 8.53 and gives 8, which is enough; 128 / 32 gives 4 and
    // 256 / 256 gives 1, and both of these warn.
    const Case cases[] = {
        {"eight rows: no warning", L"sheet.png", {32, 32}, {}},
        {"eight rows and a part of one: no warning", L"sheet.png", {32, 30}, {}},
        {"a walk sheet of four rows",
         L"walk4.png",
         {32, 32},
         {L"(warning) tile character 'c': its sheet /images/walk4.png has 4 rows of 32-pixel frames, not 8 (idle "
          L"down, up, left, right, then walk down, up, left, right)"}},
        {"frames as tall as the sheet",
         L"sheet.png",
         {32, 256},
         {L"(warning) tile character 'c': its sheet /images/sheet.png has 1 rows of 256-pixel frames, not 8 (idle "
          L"down, up, left, right, then walk down, up, left, right)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frames(17);
        runner->Log();
        EXPECT_TRUE(NTileChar::Create(L"c", c.sheet, c.frame, {}, 4));
        std::vector<std::wstring> warnings;
        for (std::wstring& entry : runner->Log()) {
            if (entry.starts_with(L"(warning)")) warnings.push_back(std::move(entry));
        }
        // Compared as a whole list, so a second warning or an unexpected one fails the case.
        EXPECT_EQ(warnings, c.warnings);
    }
}

TEST_F(TileCharTest, FramesLastTheCycleOverTheFrameCount) {
    struct Case {
        const char* name;
        std::int32_t direction;
        std::function<void(NTileChar&)> start;
        double frameMs;  // one frame shown
    };
    // Four columns share a cycle: 300 / 4 = 75 ms idle and 200 / 4 = 50 ms walking. The walk is
    // given 100000 ms, so it cannot end during the test.
    const Case cases[] = {
        {"idle frames last 75 ms", 4, {}, 75},
        {"walk frames last 50 ms", 2, [](NTileChar& c) { Walk(c, TweenType::TileMoveX, 0, 3200, 100000); }, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frames(25);
        const auto made = Character(c.direction);
        if (c.start) c.start(*made);
        made->GetObjData().frame_time_passed_ms = 0;
        // 75 / 25 is 3 steps: after two the clock is at 50 and still shows column 0, and the third
        // reaches 75 and column 1.
        const int steps = static_cast<int>(c.frameMs / 25);
        runner->StepFrames(steps - 1);
        EXPECT_EQ(Frame(*made).first, 0);
        runner->StepFrames(1);
        EXPECT_EQ(Frame(*made).first, 1);
    }
}

TEST_F(TileCharTest, AWalkShowsItsWayAndEndsInTheIdleStateOfThatWay) {
    Frames(25);
    const auto made = Character(4);
    // Placed where the walk begins; going from 320 to 288 lowers x, which is left.
    made->GetState(NStateGetMethod::PUSH).GetComponent<CTransform>().SetXY({320, 0});
    ASSERT_TRUE(Walk(*made, TweenType::TileMoveX, 320, 288, 100));
    runner->StepFrames(1);
    EXPECT_EQ(StateName(*made), L"left.walk");
    EXPECT_EQ(Direction(*made), 1);
    // Row 6 is the third of the walk rows 4 to 7, in the order down, up, left, right; the idle row
    // of the same way is 2.
    EXPECT_EQ(Frame(*made).second, 6);
    // Seven frames of 25 ms make 175, past the walk's 100 ms, so the tween has ended and the
    // direction it set remains.
    runner->StepFrames(6);
    EXPECT_EQ(StateName(*made), L"left.idle");
    EXPECT_EQ(Direction(*made), 1);
    EXPECT_EQ(Frame(*made).second, 2);
    ASSERT_TRUE(Walk(*made, TweenType::TileMoveY, 0, 32, 100));
    runner->StepFrames(1);
    EXPECT_EQ(StateName(*made), L"down.walk");
    EXPECT_EQ(Direction(*made), 4);
}

TEST_F(TileCharTest, AChangeOfStateKeepsTheWholeFramesShown) {
    Frames(10);
    const auto made = Character(2);
    made->GetObjData().frame_time_passed_ms = 160;
    ASSERT_TRUE(Walk(*made, TweenType::TileMoveX, 0, 3200, 100000));
    // Updated directly rather than by a step, so there is one advance. With a delta of 10 the
    // clock reads 160, where an uncut one would read 170.
    made->Update();
    // Walk frames last 50 ms: 160 is cut to 150 before the frame's advance.
    EXPECT_FLOAT_EQ(made->GetObjData().frame_time_passed_ms,
                    static_cast<float>(150 + SceneSide::Installed().UpdateDeltaMs()));
}

TEST_F(TileCharTest, AWalkOutsideTheCurrentScreenSpaceHoldsItsFrameWhileIdleAnimates) {
    Frames(25);
    const auto walker = Character(2);
    const auto idler = NTileChar::Create(L"d", L"sheet.png", {32, 32}, {}, 4);
    ASSERT_TRUE(CObjMgr::GetInstance().AddToEntities(idler));
    for (NTileChar* c : {walker.get(), idler.get()}) {
        c->GetState(NStateGetMethod::PUSH).GetComponent<CLocation>().EditData().screenspace_name = L"elsewhere";
        ASSERT_FALSE(c->GetState().GetComponent<CLocation>().IsInCurrentScreenSpace());
    }
    ASSERT_TRUE(Walk(*walker, TweenType::TileMoveX, 0, 3200, 100000, L"elsewhere"));
    // This step brings in right.walk, so that the values noted next belong to the walk and not to
    // the idle state.
    runner->StepFrames(1);
    const auto walking = Frame(*walker);
    const float clock = walker->GetObjData().frame_time_passed_ms;
    const auto idle = Frame(*idler);
    // 200 ms is less than the idle cycle of 300 ms but more than one 75 ms frame, so the idler
    // cannot be back on the same frame.
    runner->StepFrames(8);
    EXPECT_EQ(StateName(*walker), L"right.walk");
    EXPECT_EQ(Frame(*walker), walking);
    EXPECT_EQ(walker->GetObjData().frame_time_passed_ms, clock);
    EXPECT_NE(Frame(*idler), idle);
}

TEST_F(TileCharTest, ACycleOfNoLengthShowsFrame0WithItsClockAt0) {
    struct Case {
        const char* name;
        std::function<void(NTileChar&)> spoil;
    };
    const Case cases[] = {
        {"a walk time of 0",
         [](NTileChar& c) {
             // The idle time is counted in walk times, 3 * 100 = 300 ms, so a walk time of 0 also
             // makes the idle cycle 0 long.
             c.GetState(NStateGetMethod::PUSH)
                 .GetComponent<CSpriteAnimationCtrl>()
                 ._data.frames_total_duration_ms_override = 0;
         }},
        {"an animation time of 0",
         [](NTileChar& c) {
             c.GetObjData().state_animation_infos[L"down.idle"].animation_time = {0, 0};
         }},
        {"no frames", [](NTileChar& c) { c.GetObjData().state_animation_infos[L"down.idle"].total_frames = 0; }},
        {"a type of no meaning",
         [](NTileChar& c) { c.GetObjData().state_animation_infos[L"down.idle"].animation_time.type = 9; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frames(25);
        const auto made = Character(4);
        // These 100 ms bring the clock and column off 0, so the checks below show a reset and not
        // the starting values.
        runner->StepFrames(4);
        c.spoil(*made);
        runner->StepFrames(3);
        EXPECT_EQ(made->GetObjData().frame_time_passed_ms, 0);
        EXPECT_EQ(Frame(*made), (std::pair{0, 0}));
    }
}

}  // namespace
}  // namespace tdl::test

namespace tdl::test {
namespace {

// Characters saved with the scene and loaded again.
class TileCharSaveTest : public TileCharTest {
protected:
    // The scene with the character saved; its "properties" element.
    pugi::xml_node Save() {
        EXPECT_TRUE(CObjMgr::GetInstance().SaveToData(saved));
        return saved.find_node([](const pugi::xml_node& n) { return std::string(n.attribute("name").value()) == "c"; })
            .child("properties");
    }
    static NTileChar* Loaded() { return Find<NTileChar>(L"c"); }

    // A member, because the nodes handed out by Save are handles into this document: they stay
    // valid only until it is reset or destroyed.
    pugi::xml_document saved;
};

TEST_F(TileCharSaveTest, ACharacterSavesItsStateSheetFramesClockAndTableAndGoesOnFromThem) {
    Frames(25);
    const auto made = Character(4);
    runner->StepFrames(2);
    const float clock = made->GetObjData().frame_time_passed_ms;
    const pugi::xml_node properties = Save();
    EXPECT_STREQ(properties.attribute("_state_name").value(), "down.idle");
    EXPECT_STREQ(properties.attribute("filepath").value(), "/images/sheet.png");
    EXPECT_EQ(properties.child("frame_size_px").attribute("x").as_int(), 32);
    EXPECT_EQ(properties.attribute("frame_time_passed_ms").as_float(), clock);
    EXPECT_EQ(std::distance(properties.child("state_animation_infos").begin(),
                            properties.child("state_animation_infos").end()),
              8);
    ASSERT_TRUE(CObjMgr::GetInstance().CreateFromData(saved));
    NTileChar* loaded = Loaded();
    ASSERT_TRUE(loaded);
    // made still holds the old character, so its address cannot be reused and a different pointer
    // proves a new object.
    EXPECT_NE(loaded, made.get());
    EXPECT_EQ(StateName(*loaded), L"down.idle");
    EXPECT_EQ(Direction(*loaded), 4);
    // The saved clock goes on by one 25 ms frame during the load.
    EXPECT_FLOAT_EQ(loaded->GetObjData().frame_time_passed_ms, clock + 25);
    EXPECT_EQ(loaded->GetObjData().state_animation_infos.at(L"up.walk").row_index, 5);
}

TEST_F(TileCharSaveTest, SavedInfoEntriesAreReadAsTheySay) {
    struct Case {
        const char* name;
        std::function<void(pugi::xml_node info)> spoil;
        std::function<void(NTileChar&)> expect;
    };
    const Case cases[] = {
        {"an entry without a type counts its value in milliseconds",
         [](pugi::xml_node info) { info.remove_attribute("animation_time.type"); },
         [](NTileChar& c) {
             const auto& info = c.GetObjData().state_animation_infos.at(L"down.idle");
             EXPECT_EQ(info.animation_time.type, 0);
             // A value of 3 without a type is 3 ms; the walk time of 100 passed in plays no part.
             EXPECT_EQ(NTileChar::animation_total_time_ms(info, 100), 3);
         }},
        {"an entry of an unknown state is kept and saved again",
         [](pugi::xml_node info) { info.attribute("state_name").set_value("dance"); },
         [this](NTileChar& c) {
             EXPECT_TRUE(c.GetObjData().state_animation_infos.contains(L"dance"));
             EXPECT_EQ(StateName(c), L"down.idle");
             // The document is emptied first, so a dance entry found afterwards must come from the
             // loaded character and not from the earlier save.
             saved.reset();
             const pugi::xml_node infos = Save().child("state_animation_infos");
             EXPECT_TRUE(infos.find_child_by_attribute("info", "state_name", "dance"));
         }},
        {"a value of no number reads 0 and the state shows frame 0",
         [](pugi::xml_node info) { info.attribute("animation_time.value").set_value("nan"); },
         [](NTileChar& c) {
             EXPECT_EQ(c.GetObjData().state_animation_infos.at(L"down.idle").animation_time.value, 0);
             EXPECT_EQ(c.GetObjData().frame_time_passed_ms, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frames(25);
        Character(4);
        saved.reset();
        const pugi::xml_node infos = Save().child("state_animation_infos");
        c.spoil(infos.find_child_by_attribute("info", "state_name", "down.idle"));
        ASSERT_TRUE(CObjMgr::GetInstance().CreateFromData(saved));
        ASSERT_TRUE(Loaded());
        c.expect(*Loaded());
    }
}

TEST_F(TileCharSaveTest, ASaveWithoutASheetOrFramesMakesNoCharacter) {
    const std::function<void(pugi::xml_node)> spoils[] = {
        [](pugi::xml_node p) { p.remove_attribute("filepath"); },
        [](pugi::xml_node p) { p.remove_child("frame_size_px"); },
        [](pugi::xml_node p) { p.child("frame_size_px").attribute("y").set_value("0"); },
    };
    for (const auto& spoil : spoils) {
        Frames(25);
        Character(4);
        saved.reset();
        // The node is passed by value, but it is a handle, so the edits land in saved, which is
        // loaded next.
        spoil(Save());
        // Drops the checks that failed before the load, so the match below can come only from the
        // load itself.
        runner->FailedChecks();
        EXPECT_FALSE(CObjMgr::GetInstance().CreateFromData(saved));
        EXPECT_FALSE(Loaded());
        EXPECT_THAT(runner->FailedChecks(), Contains(testing::StartsWith("FAILED CHECK: obj \n")));
    }
}

TEST_F(TileCharSaveTest, ACharacterOnACustomTextureComesBack) {
    // The texture comes from a script command and not from an image file; at 128 x 256 it cuts
    // into the same 4 x 8 frames.
    Run("textureCreateRect rect 128 256 #ff0000\n");
    const auto made = NTileChar::Create(L"c", L"rect", {32, 32}, {}, 4);
    ASSERT_TRUE(made);
    ASSERT_TRUE(CObjMgr::GetInstance().AddToEntities(made));
    EXPECT_STREQ(Save().attribute("filepath").value(), "/images/rect");
    ASSERT_TRUE(CObjMgr::GetInstance().CreateFromData(saved));
    NTileChar* loaded = Loaded();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetState().GetComponent<CTransform>().GetBounds(), (CoreMath::Vector3<float>{32, 32, 0}));
}

}  // namespace
}  // namespace tdl::test
