/*
 * Tests the record that names a button's five images and two sounds: how empty image names are
 * filled in, how the names go to XML and back, and how their files are fetched. The first tests
 * work on plain values and in-memory XML. The fetch test writes a small project to disk and runs a
 * script, because the answer changes while files are loading. It sees those answers through a
 * probe command that the script repeats until it no longer has to wait.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <optional>
#include <sstream>
#include <vector>

#include "00.Core/VNState/UIBasicRes.h"
#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "support/ImageFiles.h"
#include "support/ScriptRunner.h"
#include "support/SoundFiles.h"
#include "support/TempProject.h"

namespace tdl {
namespace {

// The five parameters have the same type, so swapped arguments compile without complaint. Both
// sounds keep their default, which is empty.
UIBasicRes Images(const tstring& untouched, const tstring& touched, const tstring& clicked, const tstring& highlighted,
                  const tstring& disabled) {
    UIBasicRes resources;
    resources.image_untouched = untouched;
    resources.image_touched = touched;
    resources.image_clicked = clicked;
    resources.image_highlighted = highlighted;
    resources.image_disabled = disabled;
    return resources;
}

// An empty touched image takes the untouched one, clicked takes touched, and highlighted takes
// clicked. Given u and c, touched becomes u, highlighted becomes c and disabled becomes u rather
// than c. Without an untouched image nothing is filled, not even clicked from touched.
TEST(UIBasicRes, EmptyImagesAreFilledFromTheUntouchedOne) {
    struct Case {
        const char* name;
        UIBasicRes given;
        UIBasicRes filled;
    } const cases[] = {
        {"OnlyUntouched", Images(L"u", L"", L"", L"", L""), Images(L"u", L"u", L"u", L"u", L"u")},
        {"UntouchedAndClicked", Images(L"u", L"", L"c", L"", L""), Images(L"u", L"u", L"c", L"c", L"u")},
        {"TouchedFillsClickedAndHighlighted", Images(L"u", L"t", L"", L"", L"d"), Images(L"u", L"t", L"t", L"t", L"d")},
        {"NoUntouchedChangesNothing", Images(L"", L"t", L"", L"", L""), Images(L"", L"t", L"", L"", L"")},
        {"AllSetStaysAsItIs", Images(L"u", L"t", L"c", L"h", L"d"), Images(L"u", L"t", L"c", L"h", L"d")},
    };
    // Takes a copy of the case because the table is const and the next line sets the sound on both
    // sides. Equal records then also show that sound_clicked passes through and does not fill
    // sound_touched.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        c.given.sound_clicked = c.filled.sound_clicked = L"click.wav";
        EXPECT_EQ(UIBasicRes::CopyWithFallbacks(c.given), c.filled);
    }
    const UIBasicRes silent = UIBasicRes::CopyWithFallbacks(Images(L"u", L"", L"", L"", L""));
    EXPECT_EQ(silent.sound_touched, L"");
    EXPECT_EQ(silent.sound_clicked, L"");
}

TEST(UIBasicRes, TheElementKeepsAllSevenNamesEmptyOnesToo) {
    UIBasicRes saved = Images(L"btn.png", L"", L"btn_c.png", L"", L"gr\u00fcn.png");
    saved.sound_touched = L"hover.ogg";
    pugi::xml_document doc;
    pugi::xml_node properties = doc.append_child("properties");
    UIBasicRes::SaveToData(properties, saved);
    std::ostringstream text;
    // Raw format writes no indentation or line breaks, so the output can be compared as one exact
    // string. The wide ü must come out as the two UTF-8 bytes C3 BC.
    doc.save(text, "", pugi::format_raw);
    EXPECT_EQ(text.str(),
              "<?xml version=\"1.0\"?><properties><UIBasicRes image_untouched=\"btn.png\" image_touched=\"\" "
              "image_clicked=\"btn_c.png\" sound_touched=\"hover.ogg\" sound_clicked=\"\" image_highlighted=\"\" "
              "image_disabled=\"gr\xC3\xBCn.png\"/></properties>");
    EXPECT_EQ(UIBasicRes::InitFromData(properties), saved);
}

TEST(UIBasicRes, AMissingElementIsNoneAndMissingAttributesAreEmpty) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<a><other/></a><b><UIBasicRes image_clicked=\"c.png\"/></b>"));
    // The caller can tell an absent element from an empty one: the first gives no record, the
    // second a record with empty names.
    EXPECT_EQ(UIBasicRes::InitFromData(doc.child("a")), std::nullopt);
    EXPECT_EQ(UIBasicRes::InitFromData(doc.child("b")), Images(L"", L"", L"c.png", L"", L""));
}

// A command before it makes its object: the first file that is not ready decides, so a
// pending first image answers 19 even when a later one is missing; then the missing one fails.
TEST(UIBasicRes, FetchAnswersForTheFirstFileNotReady) {
    test::TempProject project;
    project.Write("Data/Images/btn.png", test::Png8(1, 1, 3, {1, 2, 3}));
    project.Write("Data/SFX/click.wav", test::Wav16(1, 8000, std::vector<std::int16_t>(80, 0)));
    project.Write("Data/Scripts/main.txt", "probe images\nprobe sounds\nprobe none\n");
    test::ScriptRunner runner(project);
    std::vector<std::pair<std::wstring, std::optional<CommandResult>>> results;
    // Runs again each time the command has to wait, so the results of one script line pile up in
    // order: waiting answers first, the final one last.
    runner.AddCommand(L"probe", [&](const ParseInfo& info) {
        UIBasicRes resources;
        if (info.tokens.at(1) == L"images") resources = Images(L"btn.png", L"", L"gone.png", L"", L"");
        if (info.tokens.at(1) == L"sounds") resources.sound_clicked = L"click.wav";
        const auto result = UIBasicRes::TriggerFetchResources(resources);
        results.emplace_back(info.tokens.at(1), result);
        // No answer from the fetch means nothing is left to wait for, so the command reports
        // success and the script moves on.
        return result.value_or(CommandResult::success);
    });
    ASSERT_TRUE(runner.Start(L"main.txt"));
    runner.RunUntilIdle();

    std::vector<std::optional<CommandResult>> images, sounds, none;
    for (const auto& [what, result] : results)
        (what == L"images" ? images : what == L"sounds" ? sounds : none).push_back(result);
    // Asserted because front() and back() on an empty vector are undefined. At least two answers
    // are needed to see both the wait and the outcome.
    ASSERT_GE(images.size(), 2u);
    EXPECT_EQ(images.front(), CommandResult::wait_threaded_fetch);
    EXPECT_EQ(images.back(), CommandResult::failed);
    ASSERT_GE(sounds.size(), 2u);
    EXPECT_EQ(sounds.front(), CommandResult::wait_threaded_fetch);
    EXPECT_EQ(sounds.back(), std::nullopt);
    // With no file named there is nothing to wait for, so the command runs exactly once.
    EXPECT_EQ(none, std::vector<std::optional<CommandResult>>{std::nullopt});
    CStreamLoadMgr::GetInstance().StopWorker();
}

}  // namespace
}  // namespace tdl
