/*
 * Checks the shaders that act on scene objects: fades and user shaders, the control that holds and
 * advances them, and their saved form. A shader made with sync keeps the script's parser waiting
 * until it finishes, so a large part of the tests makes sure the parser is let go however the
 * shader ends. Scripts run through the fixture's runner, and a probe command attaches the shader
 * under test while its line is being executed. The remaining tests write shaders to XML and read
 * them back, alone or with the system variables.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "00.Core/VNState/SysVars.h"
#include "81.Components/Shader/FadeAlphaTex/NShader_FadeAlphaTex.h"
#include "81.Components/Shader/UserCustom/NShader_UserCustom.h"
#include "ObjectShaderScene.h"
#include "support/LogCapture.h"

namespace tdl {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Logged when a finishing shader lets its waiting parser go; the tests look for it to tell that a
// parser really was held.
constexpr const wchar_t* kRelease = L"[NShader::OnFinish] releasing unfinished parser state sync";

// Every uniform and input feeds the result, because a shader linker may drop the ones that do not.
constexpr const char* kPlainShader = R"(#version 300 es
precision mediump float;
uniform sampler2D texture_original;
uniform float time_passed_fraction;
in vec4 v_texCoords;
in vec4 v_colour;
out vec4 result;
void main() { result = v_colour * texture(texture_original, v_texCoords.xy) * time_passed_fraction; }
)";

class ObjectShadersTest : public test::ObjectShaderScene {};

// A shader that never ends and has no program.
class Unbuilt : public NShader {
public:
    Unbuilt() : NShader(L"unbuilt") {}
    bool Update(float) override { return false; }
};

// The first update counts as 1 ms however long the frame was, so a slow loading frame cannot
// swallow the start of the fade. Later ones count in full: 1 + 16 = 17, + 483 = 500, which is half
// of 1000, and + 500 reaches the end.
TEST_F(ObjectShadersTest, AFadeStepsAtMostOneMillisecondFirstAndFinishesAtItsEnd) {
    const auto target = Target(L"hero");
    auto fade = NShader_FadeAlphaTex::CreateFadein(target.get(), L"rule.png", 0.1f, 1000, false);
    ASSERT_TRUE(fade);
    EXPECT_FALSE(fade->Update(16.f));
    EXPECT_EQ(fade->PassedMs(), 1.f);
    EXPECT_FALSE(fade->Update(16.f));
    EXPECT_EQ(fade->PassedMs(), 17.f);
    EXPECT_FALSE(fade->Update(483.f));
    EXPECT_EQ(fade->Progress(), 0.5f);
    EXPECT_TRUE(fade->Update(500.f));
    EXPECT_EQ(target->getRunState(), NRunState::alive) << "a fade-in leaves its object";
}

TEST_F(ObjectShadersTest, AFadeOutEndsWithItsObjectTransparentAndDestroyed) {
    const auto target = Target(L"hero");
    auto fade = NShader_FadeAlphaTex::CreateFadeout(target.get(), L"", 0.f, 0, false);
    ASSERT_TRUE(fade);
    EXPECT_TRUE(fade->Update(16.f)) << "no length: ends at the first update";
    // Ending has to set the alpha even though no time was spent fading; a jump to the end must
    // look the same as a full run.
    EXPECT_EQ(target->GetAbstractState().GetComponent<CColour>().GetColour().a, 0.f);
    EXPECT_NE(target->getRunState(), NRunState::alive);
}

TEST_F(ObjectShadersTest, FadesThatCannotBeMadeAreNotMade) {
    project.Write("Data/Images/broken.png", "not an image");
    const auto target = Target(L"hero");
    // The file exists but does not decode, so the factory returns null and logs instead of handing
    // out a half-built fade.
    EXPECT_FALSE(NShader_FadeAlphaTex::CreateFadein(target.get(), L"broken.png", 0.f, 100, false));
    EXPECT_THAT(Log(), Contains(L"NShader_FadeAlphaTex CreateFadein failed"));
    // With sync set, the fade needs a script line that is being executed and can wait for it. None
    // is running here, so creation fails.
    EXPECT_FALSE(NShader_FadeAlphaTex::CreateFadeout(target.get(), L"", 0.f, 100, true)) << "no sync line";
    EXPECT_THAT(Log(), Contains(L"NShader_FadeAlphaTex CreateFadeout failed"));
}

// The probe command "effect" puts the shader a test makes on "hero".
class SyncShadersTest : public ObjectShadersTest {
protected:
    void SetUp() override {
        ObjectShadersTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself: without a GL context no scene was begun.
        if (!gl) return;
        target = Target(L"hero");
        runner->AddCommand(L"effect", [this](const ParseInfo& info) {
            // The parser is in this state while it runs a line it may wait on, so the shader
            // learns from it whether to hold the parser.
            const bool sync = runner->MainParser().getParserState() == ParserState::TRY_WAIT_CMDFIN;
            made = make(info.tokens.size() > 1 ? info.tokens[1] : tstring(), sync);
            // The test keeps its own reference in "made", so the shader outlives its removal from
            // the control.
            if (made) Shaders(*target).SetShader(made);
            return CommandResult::success;
        });
    }

    std::shared_ptr<test::ProbeObj> target;
    std::function<std::shared_ptr<NShader>(const tstring& argument, bool sync)> make;
    std::shared_ptr<NShader> made;
};

TEST_F(SyncShadersTest, ASyncFadeHoldsItsParserUntilItsEnd) {
    make = [&](const tstring&, bool sync) {
        return NShader_FadeAlphaTex::CreateFadein(target.get(), L"rule.png", 0.f, 100, sync);
    };
    Run(".effect");
    EXPECT_TRUE(ParserWaits());
    // Ten frames have to cover the 100 ms of the fade; after that the script can go on to the line
    // that sets "done".
    runner->StepFrames(10);
    EXPECT_THAT(Log(), Contains(kRelease));
    runner->RunUntilIdle(4);
    EXPECT_TRUE(ScriptEnded());
}

// Whatever happens to the shader, the script must reach its end. Where a shader was made, it held
// the parser and must release it, be it at once, when replaced or when cleared. Where creation
// failed there is no shader to wait for, so the parser goes on and no release is logged.
TEST_F(SyncShadersTest, ParsersGoOnWhateverBecomesOfTheirShader) {
    project.Write("Data/Shaders/plain.frag", kPlainShader);
    project.Write("Data/Shaders/broken.frag", "#version 300 es\nvoid main() { oops }\n");
    project.Write("Data/Images/broken.png", "not an image");
    struct Case {
        const char* name;
        std::function<std::shared_ptr<NShader>(NObj*, bool)> make;
        std::function<void(CShaderCtrl&)> after;
        bool released;
    };
    const Case cases[] = {
        {"a fade of no length", [](NObj* t, bool s) { return NShader_FadeAlphaTex::CreateFadein(t, L"", 0, 0, s); },
         nullptr, true},
        {"a user shader of no length",
         [](NObj* t, bool s) { return NShader_UserCustom::Create(t, L"plain.frag", {}, 0, s); }, nullptr, true},
        {"a user shader that does not build",
         [](NObj* t, bool s) { return NShader_UserCustom::Create(t, L"broken.frag", {}, 1000, s); }, nullptr, false},
        {"a fade whose rule image does not decode",
         [](NObj* t, bool s) { return NShader_FadeAlphaTex::CreateFadein(t, L"broken.png", 0, 1000, s); }, nullptr,
         false},
        {"a running fade replaced",
         [](NObj* t, bool s) { return NShader_FadeAlphaTex::CreateFadein(t, L"", 0, 100000, s); },
         [](CShaderCtrl& c) { c.SetShader(std::make_shared<Unbuilt>()); }, true},
        {"a running user shader cleared",
         [](NObj* t, bool s) { return NShader_UserCustom::Create(t, L"plain.frag", {}, 100000, s); },
         [](CShaderCtrl& c) { c.ClearShaders(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts on a new scene with its own target and no shader left over from the
        // case before.
        Begin(true);
        target = Target(L"hero");
        made = nullptr;
        runner->AddCommand(L"effect", [&](const ParseInfo&) {
            const bool sync = runner->MainParser().getParserState() == ParserState::TRY_WAIT_CMDFIN;
            made = c.make(target.get(), sync);
            if (made) Shaders(*target).SetShader(made);
            return CommandResult::success;
        });
        Run(".effect");
        // Runs while the parser is still waiting. A length of 100000 ms keeps the fade or user
        // shader from ending by itself first. Since "made" still holds the shader, the release has
        // to come from the control finishing it, not from its destruction.
        if (c.after) c.after(Shaders(*target));
        runner->RunUntilIdle(4);
        EXPECT_TRUE(ScriptEnded());
        EXPECT_FALSE(ParserWaits());
        const auto log = Log();
        // Counts the lines rather than looking for one, so a shader that finished twice would fail
        // here too.
        EXPECT_EQ(std::count(log.begin(), log.end(), kRelease), c.released ? 1 : 0);
    }
}

// The fade is far too long to end by time within the frames run here, so the release can only come
// from skip mode.
TEST_F(SyncShadersTest, SkipModeReleasesAtOnce) {
    make = [&](const tstring&, bool sync) {
        // Reading turns to skipping while the line runs.
        CoreHelper::SysVars().sysTextReadMethod = TextReadMethod::skip;
        return NShader_FadeAlphaTex::CreateFadein(target.get(), L"", 0.f, 100000, sync);
    };
    Run(".effect");
    runner->RunUntilIdle(4);
    EXPECT_TRUE(ScriptEnded());
    EXPECT_THAT(Log(), Contains(kRelease));
}

TEST_F(ObjectShadersTest, TheControlAdvancesDropsAndCallsBackOnce) {
    const auto target = Target(L"hero");
    CShaderCtrl& control = Shaders(*target);
    int callbacks = 0;
    auto first = NShader_FadeAlphaTex::CreateFadein(target.get(), L"", 0.f, 100000, false);
    auto second = NShader_FadeAlphaTex::CreateFadein(target.get(), L"", 0.f, 100000, false);
    ASSERT_TRUE(control.SetShader(first, [&] { ++callbacks; }));
    ASSERT_TRUE(control.AddShader(second));
    // Throws away the lines logged so far, because the next check demands exactly the two that
    // follow.
    Log();
    CoreHelper::SysVars().sysTextReadMethod = TextReadMethod::skip;
    // In skip mode one update finishes both fades, although each has 100000 ms to go. The callback
    // belongs to the SetShader call and runs once, not once for each shader.
    control.Update();
    EXPECT_THAT(Log(), ElementsAre(L"shader finished: 'vn_fadein_alpha'", L"shader finished: 'vn_fadein_alpha'"));
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(control.GetShaders().empty());

    EXPECT_FALSE(control.SetShader(nullptr));
    EXPECT_FALSE(control.AddShader(nullptr));
    // AddShader reports a null under the name SetShader as well, so the log does not tell the two
    // calls apart.
    EXPECT_THAT(Log(), ElementsAre(L"[SetShader] shader is null!", L"[SetShader] shader is null!"));

    control.AddShader(std::make_shared<Unbuilt>());
    // A shader without a program is left out of rendering and reported by a failed check, but it
    // stays in the control's list and goes on being updated.
    EXPECT_TRUE(control.GetShadersToRender().empty());
    EXPECT_THAT(runner->FailedChecks(), Contains(HasSubstr("m_shaderfile")));
    EXPECT_EQ(control.GetShaders().size(), 1u);
}

TEST_F(ObjectShadersTest, ClonesShareTheirShaders) {
    const auto target = Target(L"hero");
    CShaderCtrl& control = Shaders(*target);
    auto fade = NShader_FadeAlphaTex::CreateFadein(target.get(), L"", 0.f, 1000, false);
    control.SetShader(fade);
    std::unique_ptr<CComponent> copy;
    control.Clone(copy);
    auto& clone = static_cast<CShaderCtrl&>(*copy);
    ASSERT_EQ(clone.GetShaders().size(), 1u);
    // The clone holds the same object, not a copy of it, so an update through either control moves
    // the fade on for both.
    EXPECT_EQ(clone.GetShaders().front(), fade);
}

TEST_F(ObjectShadersTest, ThreeShadersSaveAndLoadInOrder) {
    project.Write("Data/Shaders/plain.frag", kPlainShader);
    const auto target = Target(L"hero");
    CShaderCtrl& control = Shaders(*target);
    control.SetShader(NShader_FadeAlphaTex::CreateFadein(target.get(), L"rule.png", 0.25f, 1000, false));
    control.AddShader(NShader_UserCustom::Create(target.get(), L"plain.frag", {L"0.5", L"rule.png"}, 300, false));
    control.AddShader(NShader_FadeAlphaTex::CreateFadeout(target.get(), L"", 0.f, 2000, false));
    const std::string saved = Saved(control);
    const auto loaded = Loaded(saved);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->GetShaders().size(), 3u);
    // A loaded shader has no target until its first update finds it by name.
    for (const auto& shader : loaded->GetShaders()) shader->SetTarget(target.get());
    // Saving the loaded control must give the same text, which covers the order of the three
    // shaders and every attribute they write.
    EXPECT_EQ(Saved(*loaded), saved);
    // Stops right after the opening quote of passed_ms, so that value is not pinned down here.
    EXPECT_THAT(saved, HasSubstr(R"(<NShader_UserCustom _name="plain.frag" m_target_name="hero" )"
                                 R"(shader_filename_in_shaders="plain.frag" duration_ms="300" passed_ms=")"));
    EXPECT_THAT(saved, HasSubstr(R"(sync_cmd="false" src_script_idx="0"><shader_vars><val val="0.5"/>)"
                                 R"(<val val="rule.png"/></shader_vars></NShader_UserCustom>)"));
}

TEST_F(ObjectShadersTest, TheAutomaticShaderIsSavedAndLoadedWithTheSystemVariables) {
    const auto target = Target(L"hero");
    SysVars vars;
    vars.shader_auto_applied.setCurVal(
        {2, 5, NShader_FadeAlphaTex::CreateFadein(target.get(), L"rule.png", 0.25f, 1000, false)});
    pugi::xml_document doc;
    vars.SaveToData(doc);
    const pugi::xml_node saved = doc.child("SysVars").child("Settings").child("shader_auto_applied");
    EXPECT_EQ(saved.attribute("shader_auto_applied.layer_min").as_int(), 2);
    EXPECT_EQ(saved.attribute("shader_auto_applied.layer_max").as_int(), 5);
    EXPECT_STREQ(saved.first_child().name(), "NShader_FadeAlphaTex");

    const auto loaded = SysVars::CreateFromData(doc);
    ASSERT_TRUE(loaded);
    // The layer range and the shader travel together as one value: the range as attributes of the
    // element, the shader as its child.
    const SysVars::AutoShader& automatic = loaded->shader_auto_applied.getCurVal(true);
    EXPECT_EQ(automatic.layer_min, 2);
    EXPECT_EQ(automatic.layer_max, 5);
    ASSERT_TRUE(automatic.shader);
    EXPECT_EQ(automatic.shader->GetName(), L"vn_fadein_alpha");

    SysVars none;
    pugi::xml_document empty;
    none.SaveToData(empty);
    EXPECT_FALSE(empty.child("SysVars").child("Settings").child("shader_auto_applied")) << "written only when set";
}

// Five elements go in and one shader comes out. A bad element is reported through a failed check
// and passed over without stopping the rest, so the valid fade in the middle still loads.
TEST_F(ObjectShadersTest, SavedShadersLoadWhatTheyCanAndReportTheRest) {
    test::LogCapture checks;
    const auto loaded = Loaded(
        R"(<components><CShaderCtrl><NShader _name="x"/><NShader_Unknown/>)"
        R"(<NShader_FadeAlphaTex _name="vn_fadein_alpha" m_target_name="hero" duration_ms="1000" passed_ms="500"/>)"
        R"(<NShader_FadeAlphaTex _name="vn_sparkle"/><NShader_UserCustom _name="gone" )"
        R"(shader_filename_in_shaders="gone.frag"/></CShaderCtrl></components>)");
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->GetShaders().size(), 1u);
    EXPECT_TRUE(checks.ReportedCheck(L"false", L"CreateFromData"));
    EXPECT_TRUE(checks.ReportedCheck(L"obj->create_shader()", L"CreateFromData"));
    EXPECT_TRUE(checks.ReportedCheck(L"obj->Init()", L"CreateFromData"));

    auto& fade = static_cast<NShader_FadeAlphaTex&>(*loaded->GetShaders().front());
    EXPECT_EQ(fade.Progress(), 0.5f) << "resumes half-way";
    // A loaded fade knows its target only by name. While no such object exists, an update reports
    // a failed check and does not finish.
    EXPECT_FALSE(fade.Update(16.f)) << "its target does not exist yet";
    EXPECT_TRUE(checks.ReportedCheck(L"obj", L"Update"));
    const auto target = Target(L"hero");
    EXPECT_FALSE(fade.Update(16.f));
    EXPECT_EQ(fade.GetTarget(), target.get());
    // The time runs on even while the target is missing: 500 from the save, plus 16 for the update
    // without a target and 16 for the one that found it, make 532. A resumed fade does not get the
    // 1 ms first step of a new one.
    EXPECT_EQ(fade.PassedMs(), 532.f);
}

}  // namespace
}  // namespace tdl
