/*
 * Feeds particleMaker and the commands that set an emitter's ranges to the script runner, then
 * checks the result numbers, the messages and the emitter's sParticleMaker state. Scripts are
 * built as text and passed to Run or ExpectRun, after which the emitter is looked up again by
 * name. Two tests call the handlers directly through Execute, to look at objects right after a
 * command or to choose the script line by hand. Range commands change an emitter that already
 * exists, so kMaker goes before them in the scripts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "00.Core/CoreHelper.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/ParticleTest.h"
#include "89.Misc/HelperUtf8.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using Vec3 = CoreMath::Vector3<float>;
using Colour = CoreMath::Colour;

class ParticleCommandsTest : public ParticleTest {
protected:
    // Dereferences the lookup without a null check, so the named emitter must exist. Tests that
    // expect it to be absent call Find themselves.
    static sParticleMaker& State(const wchar_t* name) { return Find<NParticleMaker>(name)->GetState(); }
};

// Makes fx at x 640, y 360, z 10 with lifetimes of 500 to 1500 ms and at most 30 particles. The
// line break at the end lets a test append its own line directly.
constexpr const char* kMaker = "particleMaker fx a.png 640 360 10 500 1500 30\n";

TEST_F(ParticleCommandsTest, ParticleMakerPlacesItsEmitter) {
    struct Case {
        const char* name;
        std::string line;
        // Also decides whether a first particle is expected: an alpha of 0 means none.
        float alpha;
    };
    // In the last case a cut turns 640.7 into 640 and 10.9 into 10, so it expects the same state
    // as the first. Rounding to the nearest would give 641 and 11 and fail.
    const Case cases[] = {
        {"particleMaker", kMaker, 255},
        {"particleMaker0 starts transparent", "particleMaker0 fx a.png 640 360 10 500 1500 30\n", 0},
        {"numbers are cut to whole ones", "particleMaker fx a.png 640.7 360.2 10.9 500.5 1500 30.3\n", 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.line + "prev\n");
        EXPECT_THAT(results, ElementsAre(0));
        NParticleMaker* emitter = Find<NParticleMaker>(L"fx");
        // A failure here ends the whole test, including the cases still to come, because the next
        // line dereferences the pointer.
        ASSERT_TRUE(emitter);
        sParticleMaker& s = emitter->GetState();
        EXPECT_EQ(s.GetComponent<CTransform>().GetXYR(), (Vec3{640, 360, 10}));
        EXPECT_EQ(s.lifetime_min_ms, 500);
        EXPECT_EQ(s.lifetime_max_ms, 1500);
        EXPECT_EQ(s.count_max, 30);
        EXPECT_EQ(s.filepath_or_anim_name, L"a.png");
        EXPECT_EQ(s.GetComponent<CColour>().GetColour().a, c.alpha);
        // No frame is stepped by the test before this line, so an opaque emitter must already have
        // spawned when the script has run, while a transparent one must not have.
        EXPECT_EQ(Particles(*emitter).empty(), c.alpha == 0);
    }
}

TEST_F(ParticleCommandsTest, ParticleMakerFailuresAnswerTheirResultsAndKeepTheOldEmitter) {
    struct Case {
        const char* name;
        // May hold several lines; the one that fails is the last, and the lines before it set the
        // scene up.
        std::string script;
        int result;
        std::vector<std::wstring> messages;
        const char* keptImage;  // the emitter fx's picture after the line; null for none
    };
    // Result 12 goes with values that were read but cannot be used, result 15 with a token that is
    // no number. The lifetime of 0.9 belongs to the first kind: it is cut to 0 before the check
    // for <= 0, so it fails just as a written 0 does.
    const Case cases[] = {
        {"a lifetime of 0",
         "particleMaker fx a.png 0 0 0 0 100 5",
         12,
         {L"lifetime_min_ms <= 0 || lifetime_max_ms <= 0"},
         nullptr},
        {"a negative lifetime",
         "particleMaker fx a.png 0 0 0 100 -5 5",
         12,
         {L"lifetime_min_ms <= 0 || lifetime_max_ms <= 0"},
         nullptr},
        {"a lifetime of 0.9 reads 0",
         "particleMaker fx a.png 0 0 0 0.9 100 5",
         12,
         {L"lifetime_min_ms <= 0 || lifetime_max_ms <= 0"},
         nullptr},
        {"a word for a number",
         "particleMaker fx a.png 0 0 0 100 x 5",
         15,
         {L"Command: particleMaker error. invalid tokens: particleMaker fx a.png 0 0 0 100 x 5"},
         nullptr},
        {"a missing image", "particleMaker fx gone.png 0 0 0 100 100 5", 12, {}, nullptr},
        {"the name of an image",
         "cg fx a.png 0 0 0\nparticleMaker fx a.png 0 0 0 100 100 5",
         12,
         {L"name:'fx' is being used by different ntype! (actual: cg) (search_range: particle_maker)"},
         nullptr},
        {"a replacement of a missing image",
         std::string(kMaker) + "particleMaker fx gone.png 0 0 0 100 100 5",
         12,
         {},
         "a.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRun(c.script, c.result, c.messages);
        NParticleMaker* emitter = Find<NParticleMaker>(L"fx");
        // Compares both ways: a failed line must not leave a new emitter behind, and a failed
        // replacement must not remove the one that was there.
        EXPECT_EQ(emitter != nullptr, c.keptImage != nullptr);
        // The expectation above does not stop the test, so the pointer is checked again before it
        // is used.
        if (emitter && c.keptImage)
            EXPECT_EQ(emitter->GetState().filepath_or_anim_name, NHelper::utf8ToWide(c.keptImage));
    }
}

// particleMaker takes eight values after its name. Seven and nine are tried here, and both lines
// end as unmatched, without a message and without an emitter.
TEST_F(ParticleCommandsTest, ParticleMakerWithAnotherTokenCountIsNoCommand) {
    constexpr int kUnmatched = 16;
    ExpectRun("particleMaker fx a.png 0 0 0 100 100", kUnmatched, {});
    EXPECT_FALSE(Find<NParticleMaker>(L"fx"));
    ExpectRun("particleMaker fx a.png 0 0 0 100 100 5 6", kUnmatched, {});
    EXPECT_FALSE(Find<NParticleMaker>(L"fx"));
}

TEST_F(ParticleCommandsTest, AReplacementTakesTheOldParticlesWithIt) {
    Run(kMaker);
    // Holding the old emitter and its particles keeps the objects in memory after the scene drops
    // them, so their run state can still be read below.
    const auto old = getObjWithName(L"fx");
    const auto oldParticles = Particles(*old);
    // Without at least one old particle the loop further down would check nothing.
    ASSERT_FALSE(oldParticles.empty());
    ASSERT_EQ(Execute(&CommandTable::particleMaker, L"particleMaker fx b.png 0 0 0 100 100 5"), CommandResult::success);
    EXPECT_NE(old->getRunState(), NRunState::alive);
    for (const auto& p : oldParticles) EXPECT_NE(p->getRunState(), NRunState::alive);
    EXPECT_EQ(State(L"fx").filepath_or_anim_name, L"b.png");
}

TEST_F(ParticleCommandsTest, RangeCommandsWriteTheirFields) {
    struct Case {
        const char* name;
        std::string line;
        // Receives the state of fx after the maker line and the case's own lines have run.
        std::function<void(const sParticleMaker&)> expect;
    };
    // Targets can be one name, a list with commas or a pattern: "fy, fx" reaches both emitters and
    // "f.*" matches fx. Numbers beyond those a command reads are not looked at, so the x in "7 8
    // x" does no harm.
    const Case cases[] = {
        {"spawnDelayRange", "spawnDelayRange fx 10.5 20",
         [](const sParticleMaker& s) {
             // Delays keep their fraction, unlike the numbers of particleMaker, which are cut.
             EXPECT_EQ(s.spawn_delay_min_ms, 10.5f);
             EXPECT_EQ(s.spawn_delay_max_ms, 20);
         }},
        {"positionRange", "positionRange fx -1 -2 -3 4 5 6",
         [](const sParticleMaker& s) {
             EXPECT_EQ(s.pos_range_min, (Vec3{-1, -2, -3}));
             EXPECT_EQ(s.pos_range_max, (Vec3{4, 5, 6}));
         }},
        {"velocityRange", "velocityRange fx 1 2 3 4 5 6.5",
         [](const sParticleMaker& s) {
             EXPECT_EQ(s.velocity_range_min, (Vec3{1, 2, 3}));
             EXPECT_EQ(s.velocity_range_max, (Vec3{4, 5, 6.5f}));
         }},
        {"acceleration searching every screen space", "acceleration fx 0 98 0 allScreenSpaces",
         [](const sParticleMaker& s) {
             EXPECT_EQ(s.acceleration, (Vec3{0, 98, 0}));
         }},
        {"rotationRange sets the end range too", "rotationRange fx -45 45",
         [](const sParticleMaker& s) {
             // The two angles go into the x component, and y and z stay 0. The end range is
             // written as well, so a particle keeps its angle unless endRotationRange follows.
             EXPECT_EQ(s.rotation_range_min, (Vec3{-45, 0, 0}));
             EXPECT_EQ(s.rotation_range_end_max, (Vec3{45, 0, 0}));
         }},
        {"endRotationRange after rotationRange", "rotationRange fx -45 45\nendRotationRange fx 90 180",
         [](const sParticleMaker& s) {
             // endRotationRange must leave the start range alone. It has to come after
             // rotationRange, which writes the end range too.
             EXPECT_EQ(s.rotation_range_max, (Vec3{45, 0, 0}));
             EXPECT_EQ(s.rotation_range_end_min, (Vec3{90, 0, 0}));
             EXPECT_EQ(s.rotation_range_end_max, (Vec3{180, 0, 0}));
         }},
        {"RGBARange cuts its numbers and sets the end range too", "RGBARange fx 255 0 0 255 255 128.9 0 255",
         [](const sParticleMaker& s) {
             // The first four numbers are the minimum and the next four the maximum, so 128.9 is
             // the maximum green and is cut to 128.
             EXPECT_EQ(s.colour_range_start_max, (Colour{255, 128, 0, 255}));
             EXPECT_EQ(s.colour_range_end_min, (Colour{255, 0, 0, 255}));
         }},
        {"endRGBARange after RGBARange",
         "RGBARange fx 255 0 0 255 255 128 0 255\nendRGBARange fx 255 255 255 0 255 255 255 0",
         [](const sParticleMaker& s) {
             EXPECT_EQ(s.colour_range_start_min, (Colour{255, 0, 0, 255}));
             EXPECT_EQ(s.colour_range_end_max, (Colour{255, 255, 255, 0}));
         }},
        {"zoomRange of two percentages", "zoomRange fx 50% 150%",
         [](const sParticleMaker& s) {
             // One percentage stands for the three axes: 50% gives (50, 50, 50).
             EXPECT_EQ(s.zoom_range_min, (Vec3{50, 50, 50}));
             EXPECT_EQ(s.zoom_range_end_max, (Vec3{150, 150, 150}));
         }},
        {"zoomRange of four percentages", "zoomRange fx 50% 80% 150% 120%",
         [](const sParticleMaker& s) {
             // With four, each pair is x and y: 50% 80% is the minimum and 150% 120% the maximum,
             // while z stays at 100.
             EXPECT_EQ(s.zoom_range_min, (Vec3{50, 80, 100}));
             EXPECT_EQ(s.zoom_range_max, (Vec3{150, 120, 100}));
         }},
        {"endZoomRange of six percentages", "endZoomRange fx 1% 2% 3% 4% 5% 6%",
         [](const sParticleMaker& s) {
             // The start range keeps its 100 percent, because the end command writes the end range
             // alone.
             EXPECT_EQ(s.zoom_range_min, (Vec3{100, 100, 100}));
             EXPECT_EQ(s.zoom_range_end_min, (Vec3{1, 2, 3}));
             EXPECT_EQ(s.zoom_range_end_max, (Vec3{4, 5, 6}));
         }},
        {"a list of targets", "particleMaker fy a.png 0 0 0 100 100 5\nspawnDelayRange fy, fx 7 8",
         [](const sParticleMaker& s) { EXPECT_EQ(s.spawn_delay_max_ms, 8); }},
        {"a pattern", "spawnDelayRange f.* 7 8", [](const sParticleMaker& s) { EXPECT_EQ(s.spawn_delay_min_ms, 7); }},
        {"values past the ones read are ignored", "spawnDelayRange fx 7 8 x",
         [](const sParticleMaker& s) { EXPECT_EQ(s.spawn_delay_max_ms, 8); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The maker line comes first in each case, so a case starts from a newly made emitter and
        // not from the ranges of the one before.
        Run(kMaker + c.line + "\nprev\n");
        EXPECT_THAT(results, ElementsAre(0));
        c.expect(State(L"fx"));
    }
}

TEST_F(ParticleCommandsTest, BadRangeValuesAnswer15AndChangeNothing) {
    // Covers words for numbers, too few numbers, a percentage where a plain number belongs, plain
    // numbers where percentages belong, and zoom counts of three and eight.
    const std::string lines[] = {
        "spawnDelayRange fx 10 x",
        "spawnDelayRange fy, fx 10",
        "positionRange fx 1 2 3 4 5 x",
        "acceleration fx 0 98 x",
        "RGBARange fx 255 0 0 255 255 128 0 25%",
        "zoomRange fx 50% 80% 150%",
        "zoomRange fx 50 150",
        "endZoomRange fx 50% 150% x",
        "endZoomRange fx 1% 2% 3% 4% 5% 6% 7% 8%",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // The expected message is built from the line: its first word, then the whole line.
        // "acceleration fx 0 98 x" gives "Command: acceleration error. invalid tokens:
        // acceleration fx 0 98 x".
        ExpectRun(kMaker + line, 15,
                  {L"Command: " + NHelper::utf8ToWide(line.substr(0, line.find(' '))) + L" error. invalid tokens: " +
                   NHelper::utf8ToWide(line)});
        // A default state serves as the reference because the maker line does not set the fields
        // compared here. The good numbers before a bad one, such as 0 98 before x, must not have
        // been written either.
        const sParticleMaker fresh;
        const sParticleMaker& s = State(L"fx");
        EXPECT_EQ(s.spawn_delay_max_ms, fresh.spawn_delay_max_ms);
        EXPECT_EQ(s.pos_range_min, fresh.pos_range_min);
        EXPECT_EQ(s.acceleration, fresh.acceleration);
        EXPECT_EQ(s.colour_range_start_min, fresh.colour_range_start_min);
        EXPECT_EQ(s.zoom_range_min, fresh.zoom_range_min);
        EXPECT_EQ(s.zoom_range_end_min, fresh.zoom_range_end_min);
    }
}

TEST_F(ParticleCommandsTest, ATargetThatIsNoEmitterIsSkippedWithAWarning) {
    // The image pic comes first in the target list, so this also shows that the command goes on to
    // fx after skipping it.
    ExpectRun(std::string(kMaker) + "cg pic a.png 0 0 0\nspawnDelayRange pic, fx 7 8", 0,
              {L"(warning) object: 'pic' is not of type: particle_maker. skipping."});
    EXPECT_EQ(State(L"fx").spawn_delay_min_ms, 7);
    // A name that matches no object is no error: the result is 0 and no warning is given.
    ExpectRun("spawnDelayRange nothing 7 8", 0, {});
}

TEST_F(ParticleCommandsTest, ARollbackBringsBackTheEarlierRanges) {
    ScriptRunner::Options options;
    options.gameplay = false;
    // No main parser: the test moves the script line itself.
    runner = std::make_unique<ScriptRunner>(project, options);
    // Each command is paired with the script line it is to be recorded under.
    const std::pair<int, const wchar_t*> lines[] = {
        {1, L"particleMaker fx a.png 0 0 0 100 100 5"},
        {2, L"spawnDelayRange fx 10 20"},
        {3, L"spawnDelayRange fx 30 40"},
    };
    for (const auto& [line, text] : lines) {
        CoreHelper::SetMainParserLineStandIn(line);
        const auto command = line == 1 ? &CommandTable::particleMaker : &CommandTable::spawnDelayRange;
        EXPECT_EQ(Execute(command, text), CommandResult::success);
    }
    EXPECT_EQ(State(L"fx").spawn_delay_min_ms, 30);
    CoreHelper::SetMainParserLineStandIn(2);
    EXPECT_EQ(State(L"fx").spawn_delay_min_ms, 10);
    EXPECT_EQ(State(L"fx").spawn_delay_max_ms, 20);
    CoreHelper::SetMainParserLineStandIn(std::nullopt);
}

}  // namespace
}  // namespace tdl::test
