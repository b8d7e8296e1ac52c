#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/Entities.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "87.CmdHandlers/TextCommandTest.h"
#include "support/ImageFiles.h"
#include "support/ReferenceEntries.h"
#include "support/ReferenceQuotes.h"

// A game that switches its language while playing, through the column of its text table, as
// the text-table entries of docs/commands.md say: the boxes and the `text` objects show their
// rows again in the new column, the backlog keeps its lines as they were read, a save keeps
// the column, and a row shown in a `text` object is a dialogue line that waits.

namespace tdl::test {
namespace {

using testing::ElementsAre;

class TextTableLanguagesTest : public TextCommandTest {
protected:
    void SetUp() override {
        TextCommandTest::SetUp();
        if (IsSkipped()) return;
        Script("t.csv", "eng,fra\nzero,nul\none,un\ntwo,deux\n");
        const std::string picture = Png8(8, 8, 4, std::vector<std::uint8_t>(8 * 8 * 4, 200));
        for (const char* name : {"voice.png", "voice_on.png", "voice_down.png"})
            project.Write(std::string("Data/Images/") + name, picture);
    }

    // A dialogue box, a backlog, the title `title` and the table in English, then `lines`.
    void Play(const std::string& lines) {
        runner.reset();
        Begin(
            "touchableRes voice.png voice_on.png voice_down.png\ntextbox blog 0 0 0 400 100 mono.ttf 20\n"
            "backlogConfig blog\nbacklogNewPagePrefix \"\\n\"\n" +
            std::string(kBoxLines) + "text title 0 60 1 mono.ttf 20 \"Title\"\ntextTableColumn eng\n" +
            "textTableLoad t.csv 0\n" + lines);
        runner->RunUntilIdle();
    }

    static std::vector<std::wstring> Backlog() {
        const auto& backlog = CoreHelper::Entities().pBacklog;
        return backlog ? backlog->GetLines() : std::vector<std::wstring>{};
    }
};

TEST_F(TextTableLanguagesTest, ANewColumnShowsTheBoxesAndTextsAgainButNotTheBacklog) {
    const std::string entry = OneLine(ReferenceEntry("textTableColumn"));
    ASSERT_NE(entry.find("The rows the text boxes and the `text` objects show are shown again in the new column. The "
                         "backlog is not: it keeps each line as it was read, in the column of then"),
              std::string::npos);
    Play("textAutoWait 0\ntextTableLine t.csv 0\ntextTableLine title t.csv 1\ntextTableColumn fra\n");
    EXPECT_EQ(Text(), L"nul");
    EXPECT_EQ(Text(L"title"), L"un");
    EXPECT_THAT(Backlog(), ElementsAre(L"zero", L"one"));
}

// The column is switched back to English between the save and the load.
TEST_F(TextTableLanguagesTest, ALoadReadsOnInTheColumnOfTheSave) {
    ASSERT_NE(OneLine(ReferenceEntry("textTableColumn"))
                  .find("A save keeps the column, and a load reads on in the column of the save."),
              std::string::npos);
    Play("textAutoWait 0\ntextTableColumn fra\nsave 1\ntextTableLine t.csv 2\nwait preventContinueRead\n");
    EXPECT_EQ(Text(), L"deux");
    for (const wchar_t* line : {L"textTableColumn eng", L"load 1"}) {
        ParseHandler handler(line, ParseType::other_source);
        ASSERT_EQ(handler.ParseLine_Actual(0, true, CommandResult::success), CommandResult::success);
    }
    EXPECT_EQ(Text(), L"two");
    runner->StepFrames(3);
    EXPECT_EQ(Text(), L"deux");
}

TEST_F(TextTableLanguagesTest, ARowShownInATextObjectWaitsAsADialogueLine) {
    ASSERT_NE(OneLine(ReferenceEntry("textTableLine"))
                  .find("A row shown in a `text` object is a dialogue line there too: it goes into the backlog and "
                        "waits as `textAutoWait` says (with `textAutoWait 1` the script stands at the line until "
                        "the reader reads on), where a `text` line shows its text and reads on."),
              std::string::npos);
    struct Case {
        const char* name;
        std::string line;
        const wchar_t* title;
        std::optional<std::wstring> after;
    } const cases[] = {
        {"a row in the text object", "textTableLine title t.csv 1", L"one", std::nullopt},
        {"a row in the dialogue box", "textTableLine t.csv 1", L"Title", std::nullopt},
        {"a text line", "text title 0 60 1 mono.ttf 20 \"one\"", L"one", L"1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play("textAutoWait 1\n" + c.line + "\ndatavar after = 1\n");
        Frames(60);
        EXPECT_EQ(Text(L"title"), c.title);
        EXPECT_EQ(runner->Var(L"after"), c.after);
    }
    Click();
    Frames(3);
    EXPECT_EQ(runner->Var(L"after"), L"1") << "the reader reads on";
}

}  // namespace
}  // namespace tdl::test
