/*
 * Plays short scripts of the mask, shader and custom texture commands and checks what they leave
 * behind: the result code, the log, the components of the objects and the settings in SysVars. A
 * `prev` line in a script adds the result of the command before it to `results`, so the number of
 * entries also shows how far the script got. Failure cases look at the state as well as the code,
 * since a refused command must leave the scene, the texture recipes and, in most cases, the
 * automatic shader setting as they were. The last test calls its handler directly, with settings
 * it has prepared itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Effects/Mask/NMask.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Mask/CMask.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Shader/CShaderCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/ImageCommandTest.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

class EffectCommandTest : public ImageCommandTest {};

TEST_F(EffectCommandTest, MasksTakeTheirOverlayAndCameraFromTheTrailingTokens) {
    struct Case {
        const char* name;
        std::string line;
        const wchar_t* overlay;
        // 2DView is also what a line without a camera word gets, so in that case the empty overlay
        // is what shows the word was not taken for an image.
        CameraRelationship camera;
        float x, y, alpha;
    };
    // Positions lose their fraction towards zero: 12.7 becomes 12 and -3.2 becomes -3, where
    // rounding would give 13 and rounding down -4.
    const Case cases[] = {
        {"an image in token 6 is the overlay", "mask m a.png 12.7 -3.2 5 b.png", L"b.png", CameraRelationship::view_2d,
         12, -3, 255},
        {"a camera word in token 6 is none", "mask m a.png 0 0 0 2DView", L"", CameraRelationship::view_2d, 0, 0, 255},
        {"an overlay then a camera word", "mask m a.png 0 0 0 b.png on_camera", L"b.png", CameraRelationship::on_camera,
         0, 0, 255},
        {"mask0 starts transparent", "mask0 m a.png 0 0 0", L"", CameraRelationship::view_2d, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.line + "\nprev\n");
        EXPECT_THAT(results, ElementsAre(0));
        NMask* mask = Find<NMask>(L"m");
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->MaskName(), L"a.png");
        EXPECT_EQ(mask->OverlayName(), c.overlay);
        EXPECT_EQ(Part<CRenderable>(L"m")._camera_relationship, c.camera);
        EXPECT_EQ(Part<CTransform>(L"m").GetXY(), (CoreMath::Vector2<float>{c.x, c.y}));
        EXPECT_EQ(Part<CColour>(L"m").GetColour().a, c.alpha);
    }
}

// The cases cover three kinds of failure: tokens that cannot be read answer 15, a name held by an
// object of another type answers 7, and an image or overlay that cannot be used answers 12.
TEST_F(EffectCommandTest, MaskFailuresAnswerTheirResultsAndKeepTheScene) {
    struct Case {
        const char* name;
        std::string script;
        int result;
        std::vector<std::wstring> messages;
        // The type of the object named m after the script; undefined stands for no such object.
        NType keptType;
    };
    // An overlay has to match the size of the mask's image, and the message for a mismatch names
    // that image, not the overlay. In the replacement case the first line makes a good mask and
    // the second fails, so the new mask must not cost the scene the old one.
    const Case cases[] = {
        {"a position that is no number", "mask m a.png 0 x 0", 15, {}, NType::undefined},
        {"the name of an image",
         "cg m a.png 0 0 0\nmask m a.png 0 0 0",
         7,
         {L"name:'m' is being used by different ntype! (actual: cg) (search_range: mask)"},
         NType::cg},
        {"an overlay of another size",
         "mask m a.png 0 0 0 big.png",
         12,
         {L"could not load from: 'a.png'"},
         NType::undefined},
        {"a missing overlay", "mask m a.png 0 0 0 gone.png", 12, {}, NType::undefined},
        {"a replacement that fails keeps the mask",
         "mask m a.png 0 0 0\nmask m a.png 0 0 0 big.png",
         12,
         {},
         NType::mask},
        {"autoApplyMask on without a name", "autoApplyMask true", 15, {}, NType::undefined},
        {"autoApplyMask with no boolean", "autoApplyMask yes m", 15, {}, NType::undefined},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRun(c.script, c.result, c.messages);
        const auto obj = getObjWithName(L"m");
        EXPECT_EQ(obj ? obj->getNType() : NType::undefined, c.keptType);
    }
}

// The two commands differ only in the apply type they store. The mask is looked up by name among
// the objects, so a missing object, an object that is no mask and a missing token each get a code
// of their own.
TEST_F(EffectCommandTest, MasksAreAppliedToTheirTargets) {
    struct Case {
        const char* name;
        std::string line;
        int result;
        std::vector<std::wstring> messages;
        const wchar_t* maskName;
        std::int32_t applyType;
    };
    const Case cases[] = {
        {"multiply", "applyMask o m", 0, {}, L"m", CMask::kShowWhereOpaque},
        {"inverse", "applyMask2 o m", 0, {}, L"m", CMask::kShowWhereTransparent},
        {"a mask that does not exist", "applyMask o gone", 12, {L"mask does not exist. name: 'gone'"}, L"", 0},
        {"an image's name for the mask", "applyMask o o", 7, {}, L"", 0},
        {"no mask after the targets", "applyMask o", 16, {}, L"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRun("mask m a.png 0 0 0\ncg o a.png 0 0 0\n" + c.line, c.result, c.messages);
        // A refused command must not half apply: the name stays empty and the type 0, as on an
        // image that never had a mask.
        EXPECT_EQ(Part<CMask>(L"o").mask_name, c.maskName);
        EXPECT_EQ(Part<CMask>(L"o").apply_type, c.applyType);
    }
}

// The lines after a failed effect still have to play, though the effect was given a duration of
// 100 and never started.
TEST_F(EffectCommandTest, AShaderThatCannotBeMadeLeavesNoLineWaiting) {
    project.Write("Data/Shaders/empty.frag", "");
    ScriptRunner& run = Run("cg o a.png 0 0 0\n.shaderEffect o empty.frag 100\nprev\nshaderEffect o none\nprev\n");
    // Two entries mean that both `prev` lines were reached: 12 from the shader that could not be
    // made, then 0 from `none`, which succeeds even with no shader on the object.
    EXPECT_THAT(results, ElementsAre(12, 0));
    EXPECT_THAT(run.Log(), Contains(L"failed to load: '/shaders/empty.frag': the file is missing ('/scripts/main.txt' line 2)"));
    EXPECT_TRUE(Part<CShaderCtrl>(L"o").GetShaders().empty());
}

// The setting acts when an object is made. The checks run after the whole script, so they also
// show that o keeps its mask once the setting is off, while p, made later, gets none.
TEST_F(EffectCommandTest, TheAutomaticMaskIsAppliedToNewObjectsUntilSwitchedOff) {
    Run("mask m a.png 0 0 0\nautoApplyMask2 true m\ncg o a.png 0 0 0\nautoApplyMask false\ncg p a.png 0 0 0\n");
    EXPECT_EQ(Part<CMask>(L"o").mask_name, L"m");
    EXPECT_EQ(Part<CMask>(L"o").apply_type, CMask::kShowWhereTransparent);
    EXPECT_EQ(Part<CMask>(L"p").mask_name, L"");
    const SysVars::AutoApplyMask& setting = Sys().autoApplyMask.getCurVal(true);
    EXPECT_FALSE(setting.use);
    EXPECT_EQ(setting.mask_name, L"");
    // Switching off clears the use flag and the name but not the direction, which still holds what
    // autoApplyMask2 set.
    EXPECT_TRUE(setting.mask_inverse);
}

// Covers both ways to write a colour, one hex token with alpha and separate channel numbers.
TEST_F(EffectCommandTest, RectangleTexturesAreMadeAndKeepTheirRecipe) {
    Run("textureCreateRect r 2 3 #11223344\nprev\ntextureCreateRect g 5 1 0 255 0\nprev\n");
    EXPECT_THAT(results, ElementsAre(0, 0));
    const auto& recipes = Sys().customTextures.getCurVal(true);
    ASSERT_TRUE(recipes.contains(L"/images/r"));
    // The recipe is the command's own tokens as written, stored under the texture's path and not
    // under its bare name.
    EXPECT_THAT(recipes.at(L"/images/r"), ElementsAre(L"textureCreateRect", L"r", L"2", L"3", L"#11223344"));
    // The test writes no image file g, so the lookup by path can only find the texture the command
    // made. Its size is width by height, 5 by 1.
    const auto texture = CTextureMgr::GetInstance().GetResource(NFilepath(L"Images/g"), StreamLifetime::temporary);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getTextureSize(), (CoreMath::Vector2<int>{5, 1}));
}

TEST_F(EffectCommandTest, TextureFailuresAnswer12AndKeepNoRecipe) {
    struct Case {
        const char* name;
        std::string script;
        std::wstring message;
    };
    // Each 99999999 fits a 32-bit int, but their product, 9999999800000001, does not, so the size
    // has to be refused without trusting an int area. The indices in the offset message count from
    // the base image: a.png is 0, b.png 1, the x offset 2 and the absent y offset 3.
    const Case cases[] = {
        {"a width of 0", "textureCreateRect r 0 3 #ff0000",
         L"cannot create custom texture: 'r'. texture size 0x3 is not positive ('/scripts/main.txt' line 1)"},
        {"a size at the digit limit", "textureCreateRect r 99999999 99999999 #ff0000",
         L"cannot create custom texture: 'r'. texture size 99999999x99999999"},
        {"a colour that is none", "textureCreateRect r 2 2 #zz",
         L"cannot create custom texture: 'r'. '#zz' is no colour: write #rrggbb, #rrggbbaa or r g b [a] (numbers 0 "
         L"to 255) ('/scripts/main.txt' line 1)"},
        {"a short hex colour", "textureCreateRect plate 220 44 #fff",
         L"cannot create custom texture: 'plate'. '#fff' is no colour: write #rrggbb, #rrggbbaa or r g b [a] (numbers "
         L"0 to 255) ('/scripts/main.txt' line 1)"},
        {"a colour's name", "textureCreateRect plate 220 44 red",
         L"cannot create custom texture: 'plate'. 'red' is no colour: write #rrggbb, #rrggbbaa or r g b [a] (numbers "
         L"0 to 255) ('/scripts/main.txt' line 1)"},
        {"two channels", "textureCreateRect plate 220 44 255 0",
         L"cannot create custom texture: 'plate'. '255 0' is no colour: write #rrggbb, #rrggbbaa or r g b [a] "
         L"(numbers 0 to 255) ('/scripts/main.txt' line 1)"},
        {"a size that is none", "textureCreateRect plate 220px 44 #ffffff",
         L"cannot create custom texture: 'plate'. '220px 44' is no size: width and height are numbers of pixels "
         L"('/scripts/main.txt' line 1)"},
        {"an image without its y offset", "textureCreate c a.png b.png 2",
         L"[CreateTdlCustomTexture] no valid offset for indices: 2 3"},
        {"a missing base image", "textureCreate c gone.png", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRunner& run = Run(c.script + "\nprev\n");
        EXPECT_THAT(results, ElementsAre(12));
        // An empty message leaves the log unchecked for that case; the others match a part of a
        // line, so they may leave out its ending.
        if (!c.message.empty()) EXPECT_THAT(run.Log(), Contains(HasSubstr(c.message)));
        EXPECT_TRUE(Sys().customTextures.getCurVal(true).empty());
    }
}

// The image o still uses r when the second command wants to make it anew in blue.
TEST_F(EffectCommandTest, ATextureStillShownIsNotMadeAgain) {
    ScriptRunner& run = Run("textureCreateRect r 4 2 255 0 0\ncg o r 0 0 0\ntextureCreateRect r 4 2 0 0 255\nprev\n");
    EXPECT_THAT(results, ElementsAre(12));
    EXPECT_THAT(run.Log(),
                Contains(HasSubstr(L"cannot create custom texture: '/images/r'. previous creation still in use.")));
    // The recipe has to describe the texture that is shown, so it keeps the red 255 0 0 of the
    // first command; storing the new tokens before the refusal would break this.
    EXPECT_THAT(Sys().customTextures.getCurVal(true).at(L"/images/r"),
                ElementsAre(L"textureCreateRect", L"r", L"4", L"2", L"255", L"0", L"0"));
}

TEST_F(EffectCommandTest, TheAutomaticShaderCommandRefusesSortingByCameraDistance) {
    // A shader file that exists, so the refusal while sorting cannot come from a missing file.
    project.Write("Data/Shaders/tint.frag", "#version 300 es\nvoid main() {}\n");
    ScriptRunner& run = Run("");
    struct Case {
        const char* name;
        const wchar_t* line;
        bool sortByCameraZ;
        CommandResult result;
        const wchar_t* message;
        // An empty shader name clears the setting although the line is answered as invalid,
        // whereas the other refusals leave it alone.
        bool cleared;  // whether the setting went back to its default
    };
    const Case cases[] = {
        {"sorting by camera distance", L"shaderEffectAuto 0 10 tint.frag", true, CommandResult::failed,
         L"cannot use shaderEffectAuto when object_sort_by_camera_z true", false},
        {"none while sorting", L"shaderEffectAuto none", true, CommandResult::success, nullptr, true},
        {"layers that are no numbers", L"shaderEffectAuto low 10 tint.frag", false, CommandResult::invalid_tokens,
         nullptr, false},
        {"no shader name", L"shaderEffectAuto 0 10", false, CommandResult::invalid_tokens, nullptr, false},
        {"an empty shader name", L"shaderEffectAuto 0 10 \"\"", false, CommandResult::invalid_tokens, nullptr, true},
        {"a shader file that is missing", L"shaderEffectAuto 0 10 gone.frag", false, CommandResult::failed,
         L"Execute_shaderEffectAuto failed", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sys().object_sort_by_camera_z.pushCurVal() = c.sortByCameraZ;
        // The 3 is a marker: it is neither the default -1 nor the 0 in the lines, so the check
        // below can tell an untouched setting from a cleared one and from one that took the new
        // layers. It is set anew for each case because some cases clear it.
        Sys().shader_auto_applied.pushCurVal().layer_min = 3;
        EXPECT_EQ(Execute(&CommandTable::shaderEffectAuto, c.line), c.result);
        if (c.message) EXPECT_THAT(run.Log(), Contains(c.message));
        // No case here ends with a shader in place, so layer_min alone separates the outcomes.
        EXPECT_FALSE(Sys().shader_auto_applied.getCurVal(true).shader);
        EXPECT_EQ(Sys().shader_auto_applied.getCurVal(true).layer_min, c.cleared ? -1 : 3);
    }
}

}  // namespace
}  // namespace tdl::test
