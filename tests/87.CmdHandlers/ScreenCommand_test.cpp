#include <pugixml.hpp>

#include <optional>
#include <string>

#include "89.Misc/HelperUtf8.h"
#include "89.Misc/Helper_xml.h"
#include "VarCommandTest.h"

namespace tdl::test {
namespace {

using R = CommandResult;
using testing::Contains;
using Size = CoreMath::Vector2<int>;

constexpr auto kWrite = TempProject::Where::write;
constexpr const char* kSettingsFile = "Config/settings.xml";

// `screen` in the application, on a project of 64 by 48 pixels whose start-up stored that size.
class ScreenCommandTest : public VarCommandTest {
protected:
    static pugi::xml_node GameSettings(pugi::xml_document& doc) {
        NHelperXML::LoadConfigFile(doc);
        return doc.child("Vantrelle").child("GameSettings");
    }
    static std::string Stored(const char* attribute) {
        pugi::xml_document doc;
        return GameSettings(doc).attribute(attribute).value();
    }
};

// Each line in turn; a size below one pixel counts as not given, so the size stored last
// is taken and nothing negative reaches the settings (the next start-up would restore it).
TEST_F(ScreenCommandTest, ModesAndSizesGoToTheSettingsAndTheHost) {
    struct Case {
        const wchar_t* line;
        const char* mode;
        Size stored;
        WindowKind kind;
        Size shown;
    };
    const Case cases[] = {
        {L"screen 1 1280 720", "1", {1280, 720}, WindowKind::window, {1280, 720}},
        {L"screen 2 0 600", "2", {1280, 720}, WindowKind::borderless, {1280, 720}},
        {L"screen 3 -5 600", "3", {1280, 720}, WindowKind::desktop_fullscreen, {1280, 720}},
        {L"screen 4 800.9 600", "4", {800, 600}, WindowKind::borderless, {800, 600}},
        {L"screen 0 640", "0", {800, 600}, WindowKind::desktop_fullscreen, {800, 600}},
        {L"screen 5 320 200", "5", {320, 200}, WindowKind::desktop_fullscreen, {800, 600}},
        {L"screen 257", "257", {320, 200}, WindowKind::window, {320, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NHelper::wideToUtf8(c.line));
        EXPECT_EQ(Run(c.line), R::success);
        EXPECT_EQ(Stored("vn_sysWindowMode"), c.mode);
        EXPECT_EQ(Stored("vn_win_width"), std::to_string(c.stored.x));
        EXPECT_EQ(Stored("vn_win_height"), std::to_string(c.stored.y));
        EXPECT_EQ(runner->Host().GetWindowKind(), c.kind);
        Size shown;
        runner->Host().GetWindowSize(shown);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(CoreHelper::CoreVars().windowSize, c.shown);
    }
}

TEST_F(ScreenCommandTest, WithoutAUsableSizeNothingIsWritten) {
    const std::string settings = R"(<?xml version="1.0"?>
<Vantrelle><Settings Width="0" Height="48" CommandFile="commands.xml"/><GameSettings vn_win_width="-3"/></Vantrelle>
)";
    project.Write(kSettingsFile, settings, kWrite);
    Messages();
    EXPECT_EQ(Run(L"screen 1"), R::failed);
    EXPECT_THAT(Messages(), Contains(L"settings: Width == 0 || Height == 0"));
    EXPECT_EQ(project.Read(kSettingsFile, kWrite), settings);
}

// Settings that do not load (neither the write directory's copy nor the project's) are
// reported and left as they are, even with a size given.
TEST_F(ScreenCommandTest, AMalformedSettingsFileIsReportedAndKept) {
    const std::string broken = "<Vantrelle><Settings Width=\"64\"";
    project.Write(kSettingsFile, broken);
    project.Write(kSettingsFile, broken, kWrite);
    EXPECT_EQ(Run(L"screen 1 100 100"), R::failed);
    EXPECT_FALSE(runner->FailedChecks().empty());
    EXPECT_EQ(project.Read(kSettingsFile, kWrite), broken);
}

TEST_F(ScreenCommandTest, OnlyTheApplicationChangesTheWindow) {
    runner.reset();
    Begin(Mode(true, RunMode::editor));
    EXPECT_EQ(Run(L"screen 1 100 100"), R::app_mode_only);
    EXPECT_THAT(Messages(), Contains(L"Command: screen only works in app mode"));
}

}  // namespace
}  // namespace tdl::test
