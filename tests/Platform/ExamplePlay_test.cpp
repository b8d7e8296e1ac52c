#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/InputReport.h"
#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "80.Obj/Text/Face/NFace.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/ResourceMgrs/FontMgr/Font.h"
#include "89.Misc/HelperUtf8.h"
#include "support/EngineRun.h"
#include "support/ExampleProject.h"
#include "support/FontFiles.h"
#include "support/GlContext.h"
#include "support/TempProject.h"

namespace tdl {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr double kFrameMs = 250;
constexpr int kMaxFrames = 200;  // for one step of the story; the whole play takes about 150
constexpr int kFramesPerClick = 3;
constexpr std::int32_t kKeyS = 115;
constexpr std::int32_t kKeyL = 108;
constexpr std::int32_t kKeyB = 98;
constexpr std::int32_t kKeyA = 97;
constexpr std::int32_t kKeyK = 107;
// The button "Climb the tower with Mara": 420 x 56 at (270, 130) in the game.
constexpr int kTowerButtonX = 480;
constexpr int kTowerButtonY = 158;
// The button "Keep watch on the shore", below it at (270, 210).
constexpr int kShoreButtonY = 238;
// The top of the speaker's name plate over the dialogue box: nothing of the backlog lies below.
constexpr int kDialogueTop = 352;

using Rgba = std::array<int, 4>;

// The pixel at (x, y) of the game, counted from its top-left.
Rgba PixelAt(const platform::Image& image, int x, int y) {
    const std::uint8_t* p = image.Row(image.Height() - 1 - y) + static_cast<std::size_t>(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Where the reader stands: the script and line of the parser that shows the text, and the text.
struct Place {
    std::wstring script;
    std::int32_t line = 0;
    std::wstring text;

    bool operator==(const Place&) const = default;
};

void PrintTo(const Place& place, std::ostream* out) {
    *out << NHelper::wideToUtf8(place.script) << ":" << place.line << " '" << NHelper::wideToUtf8(place.text) << "'";
}

// A host that reads back what the engine drew, for the save screenshots.
class DrawingHost : public test::RecordingHost {
public:
    explicit DrawingHost(const test::GlContext& gl) : RecordingHost(RunMode::application), _gl(gl) {}
    std::optional<platform::Image> ReadFrame() override { return _gl.ReadPixels(); }

private:
    const test::GlContext& _gl;
};

// One of the example projects played headless as a reader plays it, with the fonts the demo
// copies in: the engine's own frame step on a fixed clock, the scene drawn every frame (the
// text reveal runs in the draw), clicks and keys through the host's scripted input. Both
// examples show their dialogue in a text box named "box".
class ExamplePlay : public testing::Test {
protected:
    struct Game {
        test::Example example;
        int width;
        int height;
    };
    explicit ExamplePlay(Game game = {test::Example::lanternKeeper, 960, 540}) : _game(game) {}

    void SetUp() override {
        gl = test::GlContext::Shared();
        if (!gl) GTEST_SKIP() << test::GlContext::WhyUnavailable();
        for (test::TestFont font : {test::TestFont::dejaVuSans, test::TestFont::ipaGothic}) {
            if (const std::string why = test::MissingTestFont(font); !why.empty()) GTEST_SKIP() << why;
        }
        test::WriteExampleProject(project, _game.example);
        gl->UseWindowTarget(_game.width, _game.height);
        host.emplace(*gl);
        engine.emplace(project, *host);
        ASSERT_TRUE(engine->Init());
    }

    void Frame() {
        engine->Clock().AdvanceMs(kFrameMs);
        CoreHelper::App()->PumpScriptedInput();
        engine->Core().Tick(false);
        engine->Core().Render(true);
        ASSERT_TRUE(CStreamLoadMgr::GetInstance().WaitUntilFetchIdle(std::chrono::seconds(60)));
    }
    // Frames until `done` holds; false when it did not within kMaxFrames.
    bool RunUntil(const std::function<bool()>& done) {
        for (int frame = 0; frame < kMaxFrames; ++frame) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    test::RecordingHost& Host() { return *host; }
    void Press(const InputReport& down, const InputReport& up) {
        Host().Input().Queue(down);
        Host().Input().Queue(up, 1);
    }
    void Key(std::int32_t code) { Press(InputReport::PlatformKey(code, false), InputReport::PlatformKey(code, true)); }
    void Click() { Press(InputReport::EngineKey(L"l.click", false), InputReport::EngineKey(L"l.click", true)); }
    void ClickAt(int x, int y) {
        Host().Input().Queue(InputReport::PointerPosition({x, y}));
        Frame();
        Click();
    }

    // The reader waits at a line whose text is all shown.
    static bool WaitsForTheReader() {
        Parser* parser = CParserMgr::GetInstance().CurParser();
        const auto box = std::dynamic_pointer_cast<NTextbox>(getObjWithName(L"box"));
        return parser && box && parser->getParserState() == ParserState::PARSE_FIN && !box->IsDisplayingText();
    }
    // Clicks on until the next dialogue line is shown and waits for the reader.
    bool ReadOn() {
        const std::size_t shown = Host().dialogues.size();
        int frame = 0;
        return RunUntil([&] {
            if (Host().dialogues.size() > shown && WaitsForTheReader()) return true;
            if (frame++ % kFramesPerClick == 0) Click();
            return false;
        });
    }
    // Clicks on until a shown line holds `text`.
    bool ReadUntil(const std::string& text) {
        for (int line = 0; line < kMaxFrames; ++line) {
            if (!Host().dialogues.empty() && Host().dialogues.back().find(text) != std::string::npos) return true;
            if (!ReadOn()) return false;
        }
        return false;
    }
    static std::wstring TextOf(const tstring& box) {
        const auto found = std::dynamic_pointer_cast<NTextbox>(getObjWithName(box));
        return found ? found->GetState().text : std::wstring();
    }
    static bool BacklogShows() { return CoreHelper::SysVars().backlog_showing.getCurVal(true); }
    static bool WaitsForAChoice() {
        return CParserMgr::GetInstance().MainParser()->getParserState() == ParserState::WAIT_BTNSEL;
    }
    // The choice waits for its click with its buttons faded in: a button takes the pointer only
    // once it is opaque.
    static bool ChoiceShown() {
        const std::shared_ptr<NObj> button = getObjWithName(L"c_shore");
        return WaitsForAChoice() && button && button->GetObjComponent<CColour>().GetColourWorld().a >= 255.f;
    }
    bool ReadUntilTheChoice() {
        return RunUntil([&] {
            if (ChoiceShown()) return true;
            Click();
            return false;
        });
    }
    // The backlog's own script runs while it shows and ends a frame after it closed.
    static bool OnlyTheMainScriptRuns() {
        return CParserMgr::GetInstance().CurParser() == CParserMgr::GetInstance().MainParser();
    }
    void Wheel(const wchar_t* key) { Press(InputReport::EngineKey(key, false), InputReport::EngineKey(key, true)); }
    static Place Here() {
        Parser* parser = CParserMgr::GetInstance().CurParser();
        if (!parser) return {};
        return {parser->_filepath_from_tdl_top.GetText(), parser->run_info.readlineno, TextOf(L"box")};
    }
    static std::optional<std::wstring> Var(const tstring& name) {
        const SysVars::UserVars& vars = CoreHelper::SysVars().userVars.getCurVal(true);
        const auto found = vars.find(name);
        if (found == vars.end() || !found->second.value) return std::nullopt;
        return found->second.value->GetText();
    }

    test::GlContext* gl = nullptr;
    test::TempProject project;
    std::optional<DrawingHost> host;
    std::optional<test::EngineRun> engine;
    const Game _game;
};

// One door of "Two Doors": the middle of its button in the game (the buttons are 220 x 44
// at (90, 215) and (330, 215)), what its ending says and the value the click gives the choice.
struct Door {
    const char* name;
    int x;
    int y;
    const char* ending;
    const wchar_t* value;
};
void PrintTo(const Door& door, std::ostream* out) { *out << door.name; }

const Door kDoors[] = {
    {"red", 200, 237, "Behind the red door a fire is burning", L"1"},
    {"blue", 440, 237, "Behind the blue door the sea is calm", L"2"},
};

// "Two Doors", the worked example of docs/authoring.md, at its 640 x 360, through one door.
class MinimalExamplePlay : public ExamplePlay, public testing::WithParamInterface<Door> {
protected:
    MinimalExamplePlay() : ExamplePlay({test::Example::minimal, 640, 360}) {}
};

// The whole story: past the title to the first line, a quick save on the voiced line, the
// backlog opened and scrolled shut, the choice of the tower, the ending that reads the choice back; then the quick load brings
// the reader back to the saved line. Nothing on the way is an error or a failed check.
TEST_F(ExamplePlay, TheStoryPlaysToItsEndAndAQuickSaveLoadsBackToItsLine) {
    ASSERT_TRUE(RunUntil([&] { return !Host().dialogues.empty() && WaitsForTheReader(); }));
    EXPECT_THAT(Host().dialogues, Contains(HasSubstr("The harbour was quiet at dusk.")));

    ASSERT_TRUE(ReadUntil("You came back!"));
    const Place saved = Here();
    std::vector<std::wstring> log = engine->Log();
    Key(kKeyS);
    Frame();
    Frame();
    EXPECT_TRUE(CGameStateMgr::GetInstance().SaveExists(L"0"));
    const std::vector<std::wstring> saving = engine->Log();
    EXPECT_THAT(saving, Not(Contains(HasSubstr(L"(warning)")))) << "the quick save";
    log.insert(log.end(), saving.begin(), saving.end());

    Key(kKeyB);
    ASSERT_TRUE(RunUntil(BacklogShows)) << "B opens the backlog";
    EXPECT_THAT(TextOf(L"blog"), HasSubstr(L"You came back!"));
    // The voice button beside the voiced line plays it again.
    Frame();
    const std::shared_ptr<NObj> voiceButton = getObjWithName(L"~vn_backlog_btn0");
    ASSERT_TRUE(voiceButton);
    const auto centre = voiceButton->GetObjComponent<CTransform>().GetCenterWorldXYR();
    ClickAt(static_cast<int>(centre.x), static_cast<int>(centre.y));
    EXPECT_TRUE(RunUntil([] { return getObjWithName(L"vn_sysVoice_backlogReplay") != nullptr; }));
    ASSERT_TRUE(RunUntil([&] {
        Press(InputReport::EngineKey(L"wheel.down", false), InputReport::EngineKey(L"wheel.down", true));
        return !BacklogShows();
    })) << "scrolled down past its end, the backlog closes";
    ASSERT_TRUE(RunUntil(OnlyTheMainScriptRuns)) << "the backlog's script ends once it closed";
    EXPECT_EQ(Here(), saved);

    ASSERT_TRUE(RunUntil([&] {
        if (getObjWithName(L"c_tower")) return true;
        Click();
        return false;
    }));
    ASSERT_TRUE(
        RunUntil([] { return CParserMgr::GetInstance().CurParser()->getParserState() == ParserState::WAIT_BTNSEL; }));
    ClickAt(kTowerButtonX, kTowerButtonY);
    ASSERT_TRUE(ReadUntil("One hundred and twelve steps")) << "the tower's chapter follows the choice";
    ASSERT_TRUE(ReadUntil("Every boat is home.")) << "the last scene";
    EXPECT_THAT(Host().dialogues, Contains(HasSubstr("Two of us on the crank"))) << "the ending of the tower";
    EXPECT_EQ(Var(L"route"), L"1");
    EXPECT_EQ(Var(L"lamp_lit"), L"1");

    Key(kKeyL);
    ASSERT_TRUE(RunUntil([&] { return Here() == saved; })) << "at " << testing::PrintToString(Here());
    EXPECT_EQ(Var(L"route"), L"0") << "the saved game had made no choice yet";
    Click();
    EXPECT_TRUE(RunUntil([&] { return Here() != saved; })) << "reading goes on after the load";

    EXPECT_THAT(Host().errorBoxes, IsEmpty());
    const std::vector<std::wstring> rest = engine->Log();
    log.insert(log.end(), rest.begin(), rest.end());
    EXPECT_THAT(log, Not(Contains(HasSubstr(L"<<extern>>"))));
    EXPECT_THAT(engine->FailedChecks(), IsEmpty());
}

// A starts automatic reading and K skip reading, from the title on; a click goes back to
// reading line by line.
TEST_F(ExamplePlay, TheReadingKeysStartAutomaticAndSkipReadingAndAClickEndsThem) {
    ASSERT_TRUE(RunUntil([] { return getObjWithName(L"title") != nullptr; }));
    struct Case {
        const char* name;
        std::int32_t key;
        const wchar_t* variable;
    } const cases[] = {{"A", kKeyA, L"vn_sysTextAutoOn"}, {"K", kKeyK, L"vn_sysTextSkipOn"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Key(c.key);
        Frame();
        Frame();
        EXPECT_EQ(Var(c.variable), std::wstring(L"true"));
        Click();
        Frame();
        Frame();
        EXPECT_EQ(Var(c.variable), std::wstring(L"false"));
    }
    EXPECT_THAT(Host().errorBoxes, IsEmpty());
}

// The guide's example read as a reader reads it: the title passes by itself, clicks read on
// through both lines, the door is clicked, its own ending shows, and the game's own endGame
// closes the engine. Nothing on the way is an error, a warning or a failed check: the guide
// promises an example that runs clean.
TEST_P(MinimalExamplePlay, TwoDoorsPlaysThroughTheChosenDoorToTheGamesOwnEnd) {
    const Door& door = GetParam();
    ASSERT_TRUE(RunUntil([&] { return !Host().dialogues.empty() && WaitsForTheReader(); }));
    EXPECT_THAT(Host().dialogues.back(), HasSubstr("You stand in a quiet hall."));
    ASSERT_TRUE(ReadOn());
    EXPECT_THAT(Host().dialogues.back(), HasSubstr("Which one do you open?"));

    Click();
    // A button takes no click before it is fully opaque, so not while it fades in.
    ASSERT_TRUE(RunUntil([] {
        return CParserMgr::GetInstance().CurParser()->getParserState() == ParserState::WAIT_BTNSEL &&
               checkTweensFinished({L"door_red", L"door_blue"});
    }));
    ClickAt(door.x, door.y);
    ASSERT_TRUE(RunUntil([&] { return Host().dialogues.size() == 3 && WaitsForTheReader(); }))
        << "the choice leads to an ending";
    EXPECT_THAT(Host().dialogues.back(), HasSubstr(door.ending));
    EXPECT_EQ(Var(L"door"), door.value);

    Click();
    ASSERT_TRUE(RunUntil([&] { return engine->Core().IsClosed(); })) << "endGame closes the engine";
    EXPECT_EQ(Host().closed, 1);
    EXPECT_EQ(Host().dialogues.size(), 3U) << "the other door's ending never shows";

    EXPECT_THAT(Host().errorBoxes, IsEmpty());
    EXPECT_THAT(engine->Log(), Not(Contains(HasSubstr(L"(warning)"))));
    EXPECT_THAT(engine->FailedChecks(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Doors, MinimalExamplePlay, testing::ValuesIn(kDoors),
                         [](const testing::TestParamInfo<Door>& info) { return std::string(info.param.name); });

TEST_F(ExamplePlay, TheWindowTitleIsTheGamesTitleWithoutFrameRates) {
    Frame();
    ASSERT_THAT(Host().titles, Not(IsEmpty()));
    EXPECT_EQ(Host().titles.back(), "The Lantern Keeper - Tandrel (Cindral Engine) ");
}

// Opened before the choice, when it holds more lines than it shows, the backlog shows its
// entries with a blank line between them, wrapped between words, on its dark backdrop, and
// leaves the dialogue box below as it was.
TEST_F(ExamplePlay, TheBacklogShowsItsEntriesApartWrappedAtWordsOnABackdropAboveTheDialogueBox) {
    const std::wstring longLine =
        L"The fishing boats come home tonight, all six of them, and the fog is coming with them.";
    ASSERT_TRUE(ReadUntil("Will you help me?"));
    const std::optional<platform::Image> before = gl->ReadPixels();
    ASSERT_TRUE(before);

    Key(kKeyB);
    ASSERT_TRUE(RunUntil(BacklogShows));
    Frame();
    const std::optional<platform::Image> open = gl->ReadPixels();
    ASSERT_TRUE(open);

    const std::wstring shown = TextOf(L"blog");
    EXPECT_THAT(shown, HasSubstr(L"coming with them.\n\nMara: Will you help me?")) << "a blank line between entries";
    std::set<std::wstring> shownWords;
    std::wistringstream words(shown);
    for (std::wstring word; words >> word;) shownWords.insert(word);
    std::wistringstream lineWords(longLine);
    for (std::wstring word; lineWords >> word;) {
        EXPECT_TRUE(shownWords.count(word)) << "'" << NHelper::wideToUtf8(word) << "' is cut by a line break";
    }

    // Beside the text, at the right, the harbour's orange sky lies under the backdrop.
    EXPECT_GT(PixelAt(*before, 905, 200)[0], 150);
    EXPECT_LT(PixelAt(*open, 905, 200)[0], 60) << "the backdrop darkens the scene behind the backlog";
    int changed = 0;
    for (int y = kDialogueTop; y < _game.height; ++y) {
        for (int x = 0; x < _game.width; ++x) changed += PixelAt(*before, x, y) != PixelAt(*open, x, y) ? 1 : 0;
    }
    EXPECT_EQ(changed, 0) << "pixels of the dialogue box that the open backlog changed";
    EXPECT_THAT(Host().errorBoxes, IsEmpty());
}

// While the backlog shows, a click on a choice under it neither takes the choice nor reads on;
// scrolled shut, the backlog leaves the choice waiting for its click.
TEST_F(ExamplePlay, AChoiceUnderTheOpenBacklogTakesNoClickAndWaitsOnAfterItCloses) {
    ASSERT_TRUE(ReadUntilTheChoice());
    Key(kKeyB);
    ASSERT_TRUE(RunUntil(BacklogShows));

    ClickAt(kTowerButtonX, kTowerButtonY);
    for (int frame = 0; frame < kFramesPerClick; ++frame) Frame();
    EXPECT_EQ(Var(L"route"), L"0") << "the choice under the backlog was taken";
    EXPECT_TRUE(BacklogShows());

    ASSERT_TRUE(RunUntil([&] {
        Wheel(L"wheel.down");
        return !BacklogShows();
    }));
    ASSERT_TRUE(RunUntil(OnlyTheMainScriptRuns));
    EXPECT_TRUE(WaitsForAChoice()) << "closing the backlog let the story past its choice";

    ClickAt(kTowerButtonX, kTowerButtonY);
    ASSERT_TRUE(ReadUntil("One hundred and twelve steps"));
    EXPECT_EQ(Var(L"route"), L"1");
    EXPECT_THAT(Host().errorBoxes, IsEmpty());
    EXPECT_THAT(engine->FailedChecks(), IsEmpty());
}

// The backlog's own script keeps it open: scrolled up three times and down once, it stays over
// the story with its script waiting and its keys bound. Only the scroll down past its end closes
// it and lets the story read on, and every line read after it is logged.
TEST_F(ExamplePlay, AScrollDownShortOfTheEndLeavesTheBacklogAndItsScriptWaiting) {
    const auto scroll = [this](const wchar_t* key) {
        Wheel(key);
        for (int frame = 0; frame < kFramesPerClick; ++frame) Frame();
    };
    const auto backlogScript = [] { return CParserMgr::GetInstance().CurParser()->_filepath_from_tdl_top.GetText(); };
    ASSERT_TRUE(ReadUntil("The fishing boats come home tonight"));
    Key(kKeyB);
    ASSERT_TRUE(RunUntil(BacklogShows));
    ASSERT_THAT(backlogScript(), HasSubstr(L"backlog.txt"));
    for (int up = 0; up < 3; ++up) scroll(L"wheel.up");
    NBacklog& backlog = *CoreHelper::Entities().pBacklog;
    const float scrolledUp = backlog.GetScrollPosition();
    ASSERT_LT(scrolledUp, 1.f) << "the backlog holds more lines than it shows";

    scroll(L"wheel.down");
    EXPECT_TRUE(BacklogShows());
    EXPECT_GT(backlog.GetScrollPosition(), scrolledUp);
    EXPECT_THAT(backlogScript(), HasSubstr(L"backlog.txt")) << "the backlog's script ended with the backlog open";
    EXPECT_EQ(CParserMgr::GetInstance().CurParser()->getParserState(), ParserState::WAIT_PREVENTCONTINUEREAD);

    ASSERT_TRUE(RunUntil([&] {
        Wheel(L"wheel.down");
        return !BacklogShows();
    })) << "the backlog's keys scroll it down past its end";
    ASSERT_TRUE(RunUntil(OnlyTheMainScriptRuns));
    ASSERT_TRUE(ReadOn()) << "the story reads on";
    EXPECT_THAT(Host().dialogues.back(), HasSubstr("Will you help me?"));
    EXPECT_THAT(backlog.GetLines(), Contains(HasSubstr(L"Will you help me?")));
    EXPECT_THAT(engine->Log(), Not(Contains(HasSubstr(L"attempting to log to backlog when backlog showing"))));
    EXPECT_THAT(engine->FailedChecks(), IsEmpty());
}

// Skipping up to the choice and clicking it: the click is the button's, yet skipping ends there
// and the chapter waits at its first line instead of running through to the end of the game.
TEST_F(ExamplePlay, AChoiceClickedWhileSkippingEndsSkippingBeforeTheChapter) {
    ASSERT_TRUE(RunUntil([] { return getObjWithName(L"title") != nullptr; }));
    Key(kKeyK);
    ASSERT_TRUE(RunUntil(ChoiceShown));
    EXPECT_EQ(Var(L"vn_sysTextSkipOn"), std::wstring(L"true"));

    ClickAt(kTowerButtonX, kTowerButtonY);
    ASSERT_TRUE(RunUntil([&] {
        return Host().closed > 0 || (!Host().dialogues.empty() && WaitsForTheReader() &&
                                     Host().dialogues.back().find("One hundred and twelve steps") != std::string::npos);
    }));
    ASSERT_EQ(Host().closed, 0) << "the game ran through to its end";
    EXPECT_EQ(Var(L"vn_sysTextSkipOn"), std::wstring(L"false"));
    EXPECT_EQ(Var(L"route"), L"1");
}

// The two chapters, each from its choice to the end of the game.
struct Route {
    const char* name;
    int buttonY;
    // A line of the narrator in the chapter, after Mara spoke.
    const char* narratorLine;
};

void PrintTo(const Route& route, std::ostream* out) { *out << route.name; }

class ExampleRoute : public ExamplePlay, public testing::WithParamInterface<Route> {
protected:
    // Whether the font of the glyph draws its character, rather than the missing-glyph box
    // that every character the font lacks shares.
    static bool DrawsItsCharacter(const CFaceBuffer& face) {
        const std::shared_ptr<Font>& font = face.getFont();
        constexpr std::uint32_t kNoCharacter = 0x10FFFF;
        return font && &font->getGlyph(face.getChar(), face.getCharacterSize(), false, 0) !=
                           &font->getGlyph(kNoCharacter, face.getCharacterSize(), false, 0);
    }
    // The characters of the text box and of its ruby boxes that are in `characters`.
    static std::vector<const NFace*> FacesOf(NTextbox& box, const std::u16string& characters) {
        std::vector<const NFace*> faces;
        for (const sTextbox::Line& line : box.GetState().lines) {
            for (const auto& face : line) {
                if (characters.find(face->GetFaceBuffer().getChar()) != std::u16string::npos)
                    faces.push_back(face.get());
            }
        }
        return faces;
    }
};

INSTANTIATE_TEST_SUITE_P(Chapters, ExampleRoute,
                         testing::Values(Route{"Tower", kTowerButtonY, "Halfway up, the wind"},
                                         Route{"Shore", kShoreButtonY, "The tide is coming in."}),
                         [](const testing::TestParamInfo<Route>& info) { return std::string(info.param.name); });

// The name plate leaves with Mara's lines, the lamp room is not hidden by the chapter's
// pictures, the Japanese word of the last line and its reading are drawn in a font that has
// them, and "The End" stands on an empty stage.
TEST_P(ExampleRoute, TheChapterClearsItsStageAndTheLastLineDrawsItsJapaneseWord) {
    // Where the name plate stands, and a place of the lamp room's warm wall left of the lamp.
    constexpr int kPlateX = 150;
    constexpr int kPlateY = 370;
    constexpr int kWallX = 60;
    constexpr int kWallY = 200;
    // The plate fades out in two frames; "The End" fades in over six and the game ends after ten.
    constexpr int kFramesOfThePlatesFade = 2;
    constexpr int kFramesToTheEnd = 7;

    ASSERT_TRUE(ReadUntilTheChoice());
    ClickAt(kTowerButtonX, GetParam().buttonY);
    ASSERT_TRUE(ReadUntil(GetParam().narratorLine));
    for (int frame = 0; frame < kFramesOfThePlatesFade; ++frame) Frame();
    std::optional<platform::Image> image = gl->ReadPixels();
    ASSERT_TRUE(image);
    EXPECT_LT(PixelAt(*image, kPlateX, kPlateY)[0], 120) << "Mara's name plate on the narrator's line";

    ASSERT_TRUE(ReadUntil("Every boat is home."));
    image = gl->ReadPixels();
    ASSERT_TRUE(image);
    const Rgba wall = PixelAt(*image, kWallX, kWallY);
    EXPECT_GT(wall[0], 150) << "the lamp room is hidden";
    EXPECT_GT(wall[0], wall[2] + 60) << "the lamp room is hidden";

    const auto box = std::dynamic_pointer_cast<NTextbox>(getObjWithName(L"box"));
    ASSERT_TRUE(box);
    const std::vector<const NFace*> word = FacesOf(*box, u"灯台守");
    EXPECT_EQ(word.size(), 3u);
    for (const NFace* face : word) EXPECT_TRUE(DrawsItsCharacter(face->GetFaceBuffer()));
    ASSERT_EQ(box->GetState().ruby_texts.size(), 1u);
    const auto& reading = box->GetState().ruby_texts.begin()->second.ruby_textbox;
    ASSERT_TRUE(reading);
    const std::vector<const NFace*> kana = FacesOf(*reading, u"とうだいもり");
    EXPECT_EQ(kana.size(), 6u);
    for (const NFace* face : kana) EXPECT_TRUE(DrawsItsCharacter(face->GetFaceBuffer()));

    ASSERT_TRUE(RunUntil([&] {
        if (getObjWithName(L"end")) return true;
        Click();
        return false;
    }));
    for (int frame = 0; frame < kFramesToTheEnd; ++frame) Frame();
    ASSERT_EQ(Host().closed, 0);
    image = gl->ReadPixels();
    ASSERT_TRUE(image);
    const Rgba stage = PixelAt(*image, kWallX, kWallY);
    EXPECT_LT(std::max({stage[0], stage[1], stage[2]}), 16) << "\"The End\" shows over a picture of the chapter";
    EXPECT_THAT(Host().errorBoxes, IsEmpty());
    EXPECT_THAT(engine->FailedChecks(), IsEmpty());
}

}  // namespace
}  // namespace tdl
