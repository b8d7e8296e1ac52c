#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "87.CmdHandlers/AuthoringGuideText.h"
#include "support/FontFiles.h"
#include "support/ImageFiles.h"
#include "support/PlayerRun.h"
#include "support/TempProject.h"

// The guide's section "Menus and settings" played by tdl-player as an author tests a game:
// the scripts and the option words are taken from the guide's own text, the pictures are
// made here in the sizes it names, and an input file drags the slider, saves, and answers the
// dialog. The screenshots are read where the guide says what they show.

namespace tdl {
namespace {

using test::kGuidePath;
using testing::HasSubstr;
using testing::Not;

constexpr const char* kSection = "## Menus and settings";

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr long kStepMs = 16;

using Rgb = std::array<int, 3>;
constexpr Rgb kTitle{48, 80, 48};
constexpr Rgb kRoom{80, 48, 48};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kTrack{64, 96, 160};
constexpr Rgb kKnob{224, 192, 64};
constexpr Rgb kPlate{32, 48, 80};

// The room's white square, 100 x 100 at its top right where none of the menus lies, comes
// out in the slot's 192 x 108 picture (drawn at 224, 40, at 0.3 times the size) around
// (389, 61).
constexpr int kSquareLeft = 500;
constexpr int kSquareTop = 20;
constexpr int kSquareSize = 100;

// Where the guide's scripts put things.
struct Point {
    int x;
    int y;
};
constexpr Point kKnobAtFull{470, 180};     // vn_sysBgmVolume 100, the default
constexpr Point kKnobAtQuarter{245, 180};  // 25, where the drag lets go
constexpr Point kStart{320, 300};
constexpr Point kMenuSave{90, 40};
constexpr Point kSaveButton{320, 260};
constexpr Point kBackButton{320, 310};
constexpr Point kMenuTitle{90, 90};
constexpr Point kYes{240, 220};
constexpr Point kYesPlate{180, 205};  // beside its caption
constexpr Point kSlotPictureSquare{389, 61};
constexpr int kNoteRow = 200;  // "The game was not saved." is centred on this row

// The first code block from `label` on in the section; empty when there is none.
std::string CodeAfter(const std::string& section, const std::string& label) {
    const std::size_t at = section.find(label);
    if (at == std::string::npos) return {};
    const std::vector<test::CodeBlock> blocks = test::CodeBlocks(section.substr(at));
    return blocks.empty() ? std::string() : blocks.front().text;
}

std::string Picture(int width, int height, const Rgb& colour) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {std::uint8_t(colour[0]), std::uint8_t(colour[1]), std::uint8_t(colour[2]), 255});
    return test::Png8(width, height, 4, pixels);
}

// The room: its colour with a white square in the middle, so that its small copy shows.
std::string RoomPicture() {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool square =
                x >= kSquareLeft && x < kSquareLeft + kSquareSize && y >= kSquareTop && y < kSquareTop + kSquareSize;
            const Rgb& c = square ? kWhite : kRoom;
            pixels.insert(pixels.end(), {std::uint8_t(c[0]), std::uint8_t(c[1]), std::uint8_t(c[2]), 255});
        }
    }
    return test::Png8(kWidth, kHeight, 4, pixels);
}

// A screenshot of the game, read back.
class Shot {
public:
    explicit Shot(const std::string& path) {
        int channels = 0;
        _pixels.reset(stbi_load(path.c_str(), &_width, &_height, &channels, 3));
    }
    bool Read() const { return _pixels && _width == kWidth && _height == kHeight; }
    Rgb At(Point p) const {
        const stbi_uc* at = _pixels.get() + (static_cast<std::size_t>(p.y) * _width + p.x) * 3;
        return {at[0], at[1], at[2]};
    }
    // Whether a letter stands on the row between x0 and x1: a pixel much lighter than the room.
    bool HasTextOn(int y, int x0, int x1) const {
        for (int x = x0; x < x1; ++x) {
            if (At({x, y})[1] > 160) return true;
        }
        return false;
    }

private:
    struct Free {
        void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
    };
    std::unique_ptr<stbi_uc, Free> _pixels;
    int _width = 0;
    int _height = 0;
};

// The colour at a point, each channel within a little of the picture's.
testing::AssertionResult Shows(const Shot& shot, Point p, const Rgb& colour) {
    const Rgb found = shot.At(p);
    for (std::size_t c = 0; c < found.size(); ++c) {
        if (std::abs(found[c] - colour[c]) > 8) {
            return testing::AssertionFailure() << "at " << p.x << ", " << p.y << " " << testing::PrintToString(found)
                                               << " instead of " << testing::PrintToString(colour);
        }
    }
    return testing::AssertionSuccess();
}

std::string ClickAt(long frame, Point p) {
    return std::to_string(frame) + " move " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n" +
           std::to_string(frame + 5) + " key l.click\n";
}

class AuthoringGuideMenusTest : public testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = test::MissingTestFont(test::TestFont::dejaVuSans); !why.empty())
            GTEST_SKIP() << why;
        ASSERT_FALSE(section.empty()) << "no section \"" << kSection << "\" in " << kGuidePath;
        const std::string options = CodeAfter(section, "```xml");
        ASSERT_THAT(options, HasSubstr("<CmdOptions>"));
        project.Write("Config/settings.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<Vantrelle>
  <Settings lang="eng" CommandFile="commands.xml" InitialScript="title.txt" Width="640" Height="360"
            displayFPS="false" displayRAM="false" />
  <GameSettings />
</Vantrelle>
)");
        project.Write("Config/commands.xml",
                      "<ScriptStrings>\n<Keywords>\n<Types><Type name=\"all\" /><Type "
                      "name=\"backlog\" /><Type name=\"camera\" /></Types>\n" +
                          options + "</Keywords>\n<Commands />\n</ScriptStrings>\n");
        for (const char* script : {"title.txt", "story.txt", "save_menu.txt", "dialog_box.txt"}) {
            const std::string text = CodeAfter(section, std::string("**`Data/Scripts/") + script + "`**");
            ASSERT_FALSE(text.empty()) << "the section shows no " << script;
            project.Write(std::string("Data/Scripts/") + script, text);
        }
        project.Write("Data/Fonts/DejaVuSans.ttf", test::ReadTestFont(test::TestFont::dejaVuSans));
        project.Write("Data/Images/title.png", Picture(kWidth, kHeight, kTitle));
        project.Write("Data/Images/room.png", RoomPicture());
        project.Write("Data/Images/track.png", Picture(300, 8, kTrack));
        project.Write("Data/Images/knob.png", Picture(40, 40, kKnob));
        project.Write("Data/Images/plate.png", Picture(140, 40, kPlate));
    }

    // The game headless at the guide's step for `frames` frames, with the input and a
    // screenshot at each frame of `shots` (named shot<frame>.png in the project's top folder).
    test::PlayerRun Play(long frames, const std::string& input, const std::vector<long>& shots,
                         bool verbose = false) const {
        project.Write("input.txt", input);
        std::vector<std::string> arguments{
            project.Path(""), "--headless",           "--fixed-time-step", std::to_string(kStepMs),
            "--frames",       std::to_string(frames), "--input",           project.Path("input.txt")};
        for (long frame : shots) {
            arguments.insert(arguments.end(), {"--screenshot-at", std::to_string(frame), ShotPath(frame)});
        }
        if (verbose) arguments.push_back("--verbose");
        return test::RunPlayer(arguments);
    }
    std::string ShotPath(long frame) const { return project.Path("shot" + std::to_string(frame) + ".png"); }

    // The settings file as the game left it, naming `script` as the first script instead.
    void StartWith(const std::string& script) const {
        std::string settings = project.Read("Config/settings.xml");
        const std::size_t first_script = settings.find("title.txt");
        ASSERT_NE(first_script, std::string::npos) << settings;
        settings.replace(first_script, std::string("title.txt").size(), script);
        project.Write("Config/settings.xml", settings);
    }

    const std::string section = test::GuideSection(kSection);
    test::TempProject project;
};

// Drags the knob from the default to a quarter, starts, opens the save screen and saves.
std::string ToTheSavedSlot() {
    return "1 move " + std::to_string(kKnobAtFull.x) + " " + std::to_string(kKnobAtFull.y) + "\n" +
           "10 press l.click\n15 move " + std::to_string(kKnobAtQuarter.x) + " " + std::to_string(kKnobAtQuarter.y) +
           "\n20 release l.click\n" + ClickAt(30, kStart) + ClickAt(50, kMenuSave) + ClickAt(70, kSaveButton);
}

// The slider's value is written by saveSystemVars and shown again at the next start; the save
// screen shows the slot's small picture and its date; a yes to the dialog ends on the title
// with neither the menu nor the dialog left on it.
TEST_F(AuthoringGuideMenusTest, TheSliderIsKeptTheSaveScreenShowsTheSlotAndTheDialogGoesBackToACleanTitle) {
    const std::string input =
        ToTheSavedSlot() + ClickAt(100, kBackButton) + ClickAt(120, kMenuTitle) + ClickAt(150, kYes);
    const test::PlayerRun first = Play(200, input, {5, 90, 140, 190});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_THAT(first.output, Not(HasSubstr("[error]")));
    EXPECT_THAT(first.output, Not(HasSubstr("[failed check]")));
    // The save count is made on the first save, with the one warning the guide names.
    const std::string countMade = "(warning) [getVariableValue] value:'save_count' DOES NOT EXIST";
    EXPECT_THAT(first.output, HasSubstr(countMade));
    EXPECT_EQ(first.output.find("(warning)"), first.output.rfind("(warning)")) << first.output;

    const Shot title(ShotPath(5));
    ASSERT_TRUE(title.Read());
    EXPECT_TRUE(Shows(title, kKnobAtFull, kKnob)) << "the knob of the default 100 at the track's end";
    EXPECT_TRUE(Shows(title, kKnobAtQuarter, kTrack)) << "the track is the picture under the knob";

    const Shot saved(ShotPath(90));
    ASSERT_TRUE(saved.Read());
    EXPECT_TRUE(Shows(saved, kSlotPictureSquare, kWhite)) << "the slot's picture shows the room, menus left out";
    EXPECT_TRUE(Shows(saved, {230, 50}, kRoom)) << "in the picture, the room where the story's menu stands";
    EXPECT_TRUE(saved.HasTextOn(162, 224, 416)) << "the date under the picture";
    EXPECT_FALSE(saved.HasTextOn(kNoteRow, 220, 420)) << "no note that the game was not saved";

    const Shot asked(ShotPath(140));
    ASSERT_TRUE(asked.Read());
    EXPECT_TRUE(Shows(asked, kYesPlate, kPlate)) << "the dialog's yes";
    EXPECT_TRUE(asked.HasTextOn(150, 220, 420)) << "its question";

    const Shot back(ShotPath(190));
    ASSERT_TRUE(back.Read());
    for (const Point& p : {kYesPlate, kYes, kMenuSave, kMenuTitle, Point{320, 150}})
        EXPECT_TRUE(Shows(back, p, kTitle)) << "nothing of the menu or the dialog";
    EXPECT_TRUE(Shows(back, kKnobAtQuarter, kKnob)) << "the knob where the drag left it";

    EXPECT_THAT(project.Read("Config/settings.xml"),
                testing::ContainsRegex("vn_sysBgmVolume\"[^>]*>[[:space:]]*<value [^>]*number=\"25\""));
    const test::PlayerRun next = Play(10, "", {10});
    ASSERT_EQ(next.exitCode, 0) << next.output;
    const Shot again(ShotPath(10));
    ASSERT_TRUE(again.Read());
    EXPECT_TRUE(Shows(again, kKnobAtQuarter, kKnob)) << "the next start shows the knob where the player left it";
    EXPECT_TRUE(Shows(again, Point{kKnobAtFull.x - 10, kKnobAtFull.y}, kTrack));

    // The date the save screen shows, as a script reads it.
    project.Write("Data/Scripts/date.txt", "SystemLog \"slot date: {{tdSaveInfo(1, \\\"date\\\")}}\"\n");
    ASSERT_NO_FATAL_FAILURE(StartWith("date.txt"));
    const test::PlayerRun date = Play(3, "", {}, true);
    EXPECT_THAT(date.output, testing::ContainsRegex("slot date: [0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}\n"));
}

// A save that is not written (a folder lies where the slot's file goes): the script's check
// finds the slot without the new count and says so, and no picture shows.
TEST_F(AuthoringGuideMenusTest, ASaveThatIsNotWrittenIsToldAndShowsNoPicture) {
    project.MakeFolder("SaveData/saveslot1.mcdat");
    const test::PlayerRun run = Play(90, ToTheSavedSlot(), {90});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Shot shot(ShotPath(90));
    ASSERT_TRUE(shot.Read());
    EXPECT_TRUE(shot.HasTextOn(kNoteRow, 220, 420)) << "the note that the game was not saved";
    EXPECT_TRUE(Shows(shot, kSlotPictureSquare, kRoom)) << "no slot picture";
}

// A story of an author's own that sets up its text waiting, its buttons' default pictures, a
// texture and automatic rollback points, and opens the guide's save screen or its dialog.
constexpr const char* kStoryWithSettings = R"(setDialogScript dialog_box.txt
globalvar vn_save_time_format = "%Y/%m/%d %H:%M"
textAutoWait 1
touchableRes plate.png plate.png plate.png
textureCreateRect swatch 40 40 255 0 0
rollback_point_AutoAdd 1
keyDown enter continueRead
bg room room.png 0 0 0
textbox msg 20 280 10 600 70 DejaVuSans.ttf 20
useTextbox msg
button menu_save plate.png 20 20 30 script save_menu.txt
button menu_title plate.png 20 70 30 dialog "Return to the title?" finaljump title.txt
wait buttonSelect menu_
"The next day.
~cg day_mark knob.png 580 300 30
"The day after.
~button day_next 250 100 30
cg day_swatch swatch 560 200 30
)";
constexpr Rgb kSwatch{255, 0, 0};
constexpr Point kDayNext{320, 120};
constexpr Point kDaySwatch{580, 220};
constexpr Point kDayMark{600, 320};  // made between the two lines
constexpr Point kNo{400, 220};
constexpr long kClosed = 60;  // the overlay is closed and the story waits at its first line
constexpr long kRead = 150;   // the reader has read both lines

// Closing the save screen or answering the dialog "No" leaves the story as it was: its first
// line waits for the reader, each line adds its rollback point, and the button made from the
// default pictures and the picture of its texture are made after it.
TEST_F(AuthoringGuideMenusTest, ClosingAMenuOrADialogKeepsTheStorysSettings) {
    struct Case {
        const char* name;
        Point opener;       // the story's button that opens the overlay
        Point closer;       // the overlay's button that closes it
        Point overlayPart;  // a point of the overlay that no longer shows once it is closed
    };
    const Case cases[] = {
        {"the save screen closed with its Back", kMenuSave, kBackButton, kSaveButton},
        {"the dialog answered No", kMenuTitle, kNo, kYesPlate},
    };
    project.Write("Data/Scripts/day.txt", kStoryWithSettings);
    ASSERT_NO_FATAL_FAILURE(StartWith("day.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string input = ClickAt(20, c.opener) + ClickAt(40, c.closer);
        for (long frame = 70; frame < kRead; frame += 10) input += std::to_string(frame) + " key enter\n";
        const test::PlayerRun run = Play(kRead, input, {kClosed, kRead}, true);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_THAT(run.output, Not(HasSubstr("[error]")));

        const Shot closed(ShotPath(kClosed));
        ASSERT_TRUE(closed.Read());
        EXPECT_TRUE(Shows(closed, c.overlayPart, kRoom)) << "the overlay's objects are gone";
        EXPECT_TRUE(Shows(closed, kDayMark, kRoom)) << "the first line waits: the line after it has not run";

        const Shot read(ShotPath(kRead));
        ASSERT_TRUE(read.Read());
        EXPECT_TRUE(Shows(read, kDayMark, kKnob));
        EXPECT_TRUE(Shows(read, kDayNext, kPlate)) << "a button made from the default pictures";
        EXPECT_TRUE(Shows(read, kDaySwatch, kSwatch)) << "the story's texture";
        // No slot is saved in this run: each save is a rollback point, one per line.
        std::size_t points = 0;
        for (std::size_t at = run.output.find("SAVE STARTED"); at != std::string::npos;
             at = run.output.find("SAVE STARTED", at + 1))
            ++points;
        EXPECT_EQ(points, 2u);
    }
}

constexpr Point kStoryPicture{520, 320};  // the courier's picture, made 1 s into the story

// A picture the story's parallel script makes while a menu is open belongs to the menu: the
// save screen's `fadeout all 0` removes it with its own objects, and the guide's menu that
// pauses the scripts below it lets the story make it once the menu is closed.
TEST_F(AuthoringGuideMenusTest, WhatTheStoryMakesUnderAMenuIsTheMenusUnlessTheMenuHoldsTheStory) {
    const std::string pauseMenu = CodeAfter(section, "**`Data/Scripts/pause_menu.txt`**");
    ASSERT_THAT(pauseMenu, HasSubstr("pauseLowerScripts true"));
    project.Write("Data/Scripts/pause_menu.txt", pauseMenu);
    project.Write("Data/Scripts/courier.txt", "wait 1000\ncg story_pic knob.png 500 300 10\n");
    ASSERT_NO_FATAL_FAILURE(StartWith("under.txt"));
    struct Case {
        const char* name;
        const char* menu;
        bool kept;
    };
    const Case cases[] = {
        {"the save screen", "save_menu.txt", false},
        {"the menu that holds the story", "pause_menu.txt", true},
    };
    constexpr long kEnd = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project.Write("Data/Scripts/under.txt", std::string("bg room room.png 0 0 0\n"
                                                            "button menu_open plate.png 20 20 30 script ") +
                                                    c.menu +
                                                    "\nparallel_script courier.txt\nbookmark story_wait\n"
                                                    "wait buttonSelect menu_\njump story_wait\n");
        const test::PlayerRun run = Play(kEnd, ClickAt(20, kMenuSave) + ClickAt(100, kBackButton), {kEnd}, true);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const Shot shot(ShotPath(kEnd));
        ASSERT_TRUE(shot.Read());
        EXPECT_TRUE(Shows(shot, kBackButton, kRoom)) << "the menu is closed";
        EXPECT_TRUE(Shows(shot, kStoryPicture, c.kept ? kKnob : kRoom));
        EXPECT_EQ(run.output.find("burying: story_pic (type: cg)") == std::string::npos, c.kept);
    }
}

}  // namespace
}  // namespace tdl
