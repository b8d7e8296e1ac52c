/*
 * Runs short scripts of picture commands and reads back the last line's result, the log and the
 * components of the object they name. Four of the tests walk a table of cases, and each case gets
 * a new engine through Run, directly or by way of ExpectRun. A `prev` line after the script puts
 * the result into `results`, which Run empties first, so one entry is expected. References from
 * Part belong to the current engine and must not be kept from one case to the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "80.Obj/Empty/NEmpty.h"
#include "80.Obj/Sprite/Basic/NSprite.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/ImageCommandTest.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using Vec3 = CoreMath::Vector3<float>;

class ImageCommandsTest : public ImageCommandTest {};

TEST_F(ImageCommandsTest, ImageCommandsPlaceTheirObjects) {
    struct Case {
        const char* name;
        std::string line;
        NType type;
        Vec3 xyr;
        CameraRelationship camera;
        float alpha;
    };
    // The bg cases show how its numbers are read: 12.7 and -3.9 lose their fractions towards zero,
    // giving 12 and -3, not -4. A camera word ends the reading, so in "5 lock_y 7" the 7 is
    // dropped and y stays 0.
    const Case cases[] = {
        {"bg with a name and an image", "bg o a.png", NType::bg, {0, 0, 0}, CameraRelationship::camera_mode, 255},
        {"bg whose first number is a camera word",
         "bg o a.png on_camera",
         NType::bg,
         {0, 0, 0},
         CameraRelationship::on_camera,
         255},
        {"bg cuts its numbers to whole ones",
         "bg o a.png 12.7 -3.9",
         NType::bg,
         {12, -3, 0},
         CameraRelationship::camera_mode,
         255},
        {"bg stops reading at the camera word",
         "bg o a.png 5 lock_y 7",
         NType::bg,
         {5, 0, 0},
         CameraRelationship::lock_y,
         255},
        {"cg keeps fractions",
         "cg o a.png 12.5 8.25 0",
         NType::cg,
         {12.5f, 8.25f, 0},
         CameraRelationship::camera_mode,
         255},
        {"cg0 starts transparent", "cg0 o a.png 1 2 3", NType::cg, {1, 2, 3}, CameraRelationship::camera_mode, 0},
        {"empty on camera", "empty o 10 20 0 on_camera", NType::empty, {10, 20, 0}, CameraRelationship::on_camera, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.line + "\nprev\n");
        EXPECT_THAT(results, ElementsAre(0));
        const auto obj = getObjWithName(L"o");
        // Part dereferences the lookup without a check, so a missing object has to stop the test
        // here.
        ASSERT_TRUE(obj);
        EXPECT_EQ(obj->getNType(), c.type);
        EXPECT_EQ(Part<CTransform>(L"o").GetXYR(), c.xyr);
        EXPECT_EQ(Part<CRenderable>(L"o")._camera_relationship, c.camera);
        // Alpha runs from 0 to 255 here, not from 0 to 1; cg0 is the one case that starts at 0.
        EXPECT_EQ(Part<CColour>(L"o").GetColour().a, c.alpha);
    }
}

TEST_F(ImageCommandsTest, PicturesAreSizedAndBackgroundsFollowTheBackBuffer) {
    struct Case {
        const char* name;
        std::string line;
        CoreMath::Vector2<float> bounds;
        std::optional<CoreMath::Vector2<int>> renderOverride;
    };
    // The game is 64 x 48. A background of 4 x 2 needs an override to fill it, while full.png
    // already has that size and must get none: nullopt means that no override is set, which
    // differs from one equal to the picture's size.
    const Case cases[] = {
        {"an image has its picture's size", "cg o a.png 0 0 0", {4, 2}, std::nullopt},
        {"a background is drawn at the back buffer's size", "bg o a.png", {64, 48}, CoreMath::Vector2<int>{64, 48}},
        {"a background of the back buffer's size keeps it", "bg o full.png", {64, 48}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.line);
        CTransform& transform = Part<CTransform>(L"o");
        EXPECT_EQ(transform.GetBounds(), (Vec3{c.bounds.x, c.bounds.y, 0}));
        // The origin is a fraction of the size, so .5 and .5 is the centre, for images and
        // backgrounds alike.
        EXPECT_EQ(transform.GetOrigin().x, .5f);
        EXPECT_EQ(transform.GetOrigin().y, .5f);
        EXPECT_EQ(Part<CSpriteAnimationCtrl>(L"o")._data.texture_render_size_override, c.renderOverride);
    }
}

TEST_F(ImageCommandsTest, FailuresAnswerTheirResultsAndChangeNothing) {
    struct Case {
        const char* name;
        std::string script;
        int result;
        std::vector<std::wstring> messages;
        NType keptType;  // the kind the object "o" has after the line; undefined for none
    };
    // The result is 15 where a word stands in place of a number, and 12 where the line reads well
    // but its picture is missing or its name belongs to another kind of object.
    const Case cases[] = {
        {"cg with a word for y",
         "cg o a.png 1 x 0",
         15,
         {L"Command: cg error. invalid tokens: cg o a.png 1 x 0"},
         NType::undefined},
        {"empty with a word for r", "empty o 1 2 r", 15, {}, NType::undefined},
        {"cg of a missing image", "cg o gone.png 0 0 0", 12, {}, NType::undefined},
        {"cg over an empty object's name",
         "empty o 0 0 0\ncg o a.png 0 0 0",
         12,
         {L"name:'o' is being used by different ntype! (actual: empty) (search_range: cg)"},
         NType::empty},
        {"bg over an image's name", "cg o a.png 0 0 0\nbg o a.png", 12, {}, NType::cg},
        {"empty over a background's name", "bg o a.png\nempty o 0 0 0", 12, {}, NType::bg},
        {"an image of a missing picture keeps the old one", "cg o a.png 0 0 0\ncg o gone.png 5 0 0", 12, {}, NType::cg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checks that the log contains the messages, not that it holds nothing else, so a case
        // with an empty list says nothing about the log.
        ExpectRun(c.script, c.result, c.messages);
        const auto obj = getObjWithName(L"o");
        // No object counts as undefined, so one comparison covers both a name left free and an
        // object that must survive.
        EXPECT_EQ(obj ? obj->getNType() : NType::undefined, c.keptType);
        // The surviving image was placed at x 0. In the last case the refused line asks for 5, so
        // 0 shows that the old object was not moved before the failure.
        if (obj && obj->getNType() == NType::cg) EXPECT_EQ(Part<CTransform>(L"o").GetXY().x, 0.f);
    }
}

// A name some other thing holds is refused in one plain sentence: a variable every script
// sees is no kind of object; another kind, a type word and a name of the wrong form keep
// their messages; a script's own variable takes no name from objects.
TEST_F(ImageCommandsTest, ANameTakenElsewhereIsRefusedSayingByWhat) {
    // Builds the sentence expected for a variable's name, which several kinds of command must word
    // alike.
    const auto variable = [](const std::wstring& name) {
        return L"name:'" + name + L"' is a variable's name, which no object can take";
    };
    // `object` is the text to look for in the log, which can differ from what the script spells:
    // {{which}} becomes letter before the name is judged. An empty `messages` demands that no
    // logged line contains it.
    struct Case {
        const char* name;
        std::string script;
        std::wstring object;
        int result;
        std::vector<std::wstring> messages;  // every line of the log that names the object
    } const cases[] = {
        {"an image named like a data variable",
         "datavar letter = 1\ncg letter a.png 0 0 0",
         L"letter",
         12,
         {variable(L"letter")}},
        {"a background named like a global variable",
         "globalvar seen = 1\nbg seen a.png",
         L"seen",
         12,
         {variable(L"seen")}},
        {"an empty object named like a temporary global",
         "temp_globalvar letter = 1\nempty letter 0 0 0",
         L"letter",
         12,
         {variable(L"letter")}},
        {"a name made of a value",
         "datavar letter = 1\ndatavar which = \"letter\"\ncg {{which}} a.png 0 0 0",
         L"letter",
         12,
         {variable(L"letter")}},
        {"a textbox looked up by a variable's name",
         "datavar letter = 1\nuseTextbox letter",
         L"letter",
         12,
         {variable(L"letter"), L"[useTextbox] textbox: 'letter' does not exist. "}},
        {"a script's own variable", "var letter = 1\ncg letter a.png 0 0 0", L"letter", 0, {}},
        {"another kind of object",
         "cg letter a.png 0 0 0\nempty letter 0 0 0",
         L"letter",
         12,
         {L"name:'letter' is being used by different ntype! (actual: cg) (search_range: empty)"}},
        {"a type word",
         "cg camera a.png 0 0 0",
         L"camera",
         12,
         {L"(isValidObjNameFormat) name:camera overlaps with type name",
          L"(AddToEntities) name:camera is not a valid object name"}},
        {"a leading digit", "cg 1st a.png 0 0 0", L"1st", 12, {L"(AddToEntities) name:1st is not a valid object name"}},
        {"a rename to a variable's name",
         "datavar letter = 1\ncg o a.png 0 0 0\nnameChange o letter",
         L"letter",
         12,
         {L"(warning) (isValidObjNameFormat) name: 'letter', is an already existing user var name.",
          L"name:letter is not a valid object name"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.script + "\nprev\n");
        EXPECT_THAT(results, ElementsAre(c.result));
        std::vector<std::wstring> naming;
        // Keeps the lines that contain the name anywhere, in the order logged, and leaves out the
        // engine's other output. The match is by substring, so a line that merely quotes the name
        // counts too.
        for (std::wstring& line : Messages()) {
            if (line.find(c.object) != std::wstring::npos) naming.push_back(std::move(line));
        }
        // Compares the whole list, so a message that is repeated, added or out of order fails the
        // case.
        EXPECT_EQ(naming, c.messages);
    }
}

TEST_F(ImageCommandsTest, ASecondLineOfTheSameNameReplacesTheObject) {
    // Both lines make the same kind of object, which is what permits the replacement; a different
    // kind under a used name is refused with 12. `prev` records the second line's result.
    Run("cg o a.png 0 0 0\ncg o b.png 5 0 0\nprev\n");
    EXPECT_THAT(results, ElementsAre(0));
    EXPECT_EQ(Part<CSpriteAnimationCtrl>(L"o").GetAnimName(), L"b.png");
    EXPECT_EQ(Part<CTransform>(L"o").GetXY().x, 5.f);
    // The checks above look at one object found by name; the count shows that the first image is
    // not left in the scene beside it.
    EXPECT_EQ(getObjsWithNameRegex(L"o", false).size(), 1u);
}

}  // namespace
}  // namespace tdl::test
