#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "87.CmdHandlers/GoingBack.h"
#include "87.CmdHandlers/LongTextsTest.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "89.Misc/XmlMemoryWatch.h"
#include "support/BytesInUse.h"

// Long texts in global variables: the global document keeps them as a rollback point does,
// outside its text and once however many variables share them, so that a rollback point
// costs what it costs with the texts in script variables. The global file is written with
// them whole, or refused before it is built when it would hold more text than a file may.
// A document the XML library could not hold every value of, memory having run out, is
// neither written nor kept.

namespace tdl::test {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

constexpr auto kWrite = TempProject::Where::write;
constexpr const char* kGlobalFile = "SaveData/global0.mcdat";

class LongTextGlobalsTest : public LongTextsTest {
protected:
    // The bytes of the "GlobalVars" element the global document holds now.
    static std::size_t GlobalVarsBytes() {
        struct Counter final : pugi::xml_writer {
            void write(const void*, std::size_t size) override { bytes += size; }
            std::size_t bytes = 0;
        } counter;
        Game().GetGlobalDoc().child("GlobalVars").print(counter, "", pugi::format_raw);
        return counter.bytes;
    }
};

// Four global variables share one text of 1 Mi characters, and another one changes before
// each rollback point, as a count of read lines does: the global document names the text and
// no longer holds it, so writing its variables again costs no copy of it. A rollback gives
// each variable the very text; a new start reads the text back whole from the global file.
TEST_F(LongTextGlobalsTest, TheGlobalDocumentKeepsLongTextsOutsideItsTextAndTheFileWhole) {
    constexpr int kDoublings = 17;  // 1 Mi characters
    const std::wstring text = Text(kDoublings);
    StartMain("keyDown r rollback\nglobalvar vn_save_time_format = \"saved\"\n" + MakeText("a", kDoublings) +
              "globalvar g0 = a\nglobalvar g1 = a\nglobalvar g2 = a\nglobalvar g3 = a\nvar a = \"\"\n"
              "globalvar seen = 1\nrollback_point\ndatavar story = 0\nglobalvar seen = 2\nrollback_point\n"
              "datavar story = 1\nglobalvar seen = 3\nwait\n");
    runner->StepFrames(2);
    ASSERT_EQ(TextOf(L"story"), L"1");
    ASSERT_EQ(TextOf(L"seen"), L"3");
    EXPECT_LT(GlobalVarsBytes(), std::size_t{4096}) << "the element holds the text itself";

    GoBack(*runner, Back::rollback);
    ASSERT_EQ(TextOf(L"story"), L"0");
    const Calc::Token* shared = Value(L"g0");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetText(), text);
    for (const wchar_t* name : {L"g1", L"g2", L"g3"}) EXPECT_EQ(Value(name), shared) << name;
    EXPECT_EQ(TextOf(L"seen"), L"3") << "a global variable keeps its value through a rollback";

    // The end of the game writes the global file, which the next start reads.
    runner.reset();
    StartMain("wait\n");
    runner->StepFrames(1);
    for (const wchar_t* name : {L"g0", L"g1", L"g2", L"g3"}) EXPECT_EQ(TextOf(name), text) << name;
    EXPECT_EQ(TextOf(L"seen"), L"3");
}

// Seventy global variables holding one text of 1 Mi characters are seventy times its length
// in the global file, more than a file holds: the file is refused before anything is built,
// says so, and the one there stays as it was.
TEST_F(LongTextGlobalsTest, AGlobalFileOfMoreTextThanAFileHoldsIsRefusedBeforeItIsBuilt) {
    constexpr int kDoublings = 17;  // 1 Mi characters
    constexpr int kCopiesMade = 70;
    StartMain("globalvar vn_save_time_format = \"saved\"\n" + MakeText("a", kDoublings) +
              "globalvar kept = 1\nsave 1\nwait 50\n" + CopyLines("globalvar", "g", kCopiesMade) + "save 1\nwait\n");
    runner->StepFrames(1);
    ASSERT_EQ(TextOf(L"g0"), L"missing") << "the script waits before the copies";
    const std::string kept = project.Read(kGlobalFile, kWrite);
    ASSERT_FALSE(kept.empty());
    const std::optional<std::size_t> before = BytesInUse();
    runner->StepFrames(6);
    ASSERT_EQ(TextOf(L"g69"), Text(kDoublings));
    // The texts of every global variable, "saved" among them.
    const std::size_t characters = (std::size_t{kCopiesMade} << (kDoublings + 3)) + 5;
    EXPECT_THAT(Messages(), Contains(L"'/savedata/global0.xml' is too large to write: its variables hold " +
                                     std::to_wstring(characters) + L" characters of text (at most 67108864)"));
    EXPECT_EQ(project.Read(kGlobalFile, kWrite), kept);
    EXPECT_TRUE(Game().SaveExists(L"1")) << "the slot holds no global variable";
    if (const std::optional<std::size_t> after = BytesInUse(); before && after) {
        // Seventy copies of 1 MB each as the document's text, or none.
        EXPECT_LT(*after, *before + (std::size_t{16} << 20));
    }

    // The end of the game refuses it alike.
    runner.reset();
    EXPECT_EQ(project.Read(kGlobalFile, kWrite), kept);
}

// A global variable holding a long text goes every way a global variable goes as one holding
// a short text does, its twin: changed or erased after the point or the slot, the global data
// deleted, then a rollback or a load, then a new start that reads the global file. Each row
// ends with what its twin ends with, the long text where the twin has the short one.
TEST_F(LongTextGlobalsTest, ALongTextGoesEveryWayAGlobalGoesAsAShortOneDoes) {
    struct Path {
        const char* name;
        std::string after;  // the lines after the point or the slot
    };
    const Path paths[] = {
        {"Unchanged", ""},
        {"Joined", "globalvar v += \"x\"\n"},
        {"Replaced", "globalvar w = \"short\"\n"},
        {"Erased", "eraseVars v\n"},
        {"Deleted", "deleteglobalinfo\n"},
        {"DeletedAndRecorded", "deleteglobalinfo\nsaveGlobalVars\n"},
    };
    // What a player sees of the global variables: after going back, then after a new start.
    const auto play = [&](const Path& path, Back back, int doublings) {
        const std::wstring text = Text(doublings);
        const auto seen = [&](const wchar_t* name) {
            std::wstring value = TextOf(name);
            if (value.starts_with(text)) value.replace(0, text.size(), L"<text>");
            return value;
        };
        runner.reset();
        project.Remove(kGlobalFile, kWrite);
        const std::string point = back == Back::rollback ? "rollback_point\n" : "save 1\n";
        StartMain("keyDown r rollback\nkeyDown l load 1\nglobalvar vn_save_time_format = \"saved\"\n" +
                  MakeText("a", doublings) + "globalvar v = a\nglobalvar w = a\ndatavar story = 0\n" + point +
                  "datavar story = 1\n" + path.after + "wait\n");
        runner->StepFrames(2);
        std::wstring outcome = L"before: " + seen(L"v") + L" " + seen(L"w");
        GoBack(*runner, back);
        outcome += L"; back at " + TextOf(L"story") + L": " + seen(L"v") + L" " + seen(L"w");
        runner.reset();
        StartMain("wait\n");
        runner->StepFrames(1);
        return outcome + L"; started again: " + seen(L"v") + L" " + seen(L"w");
    };
    for (const Way& way : kWays) {
        for (const Path& path : paths) {
            SCOPED_TRACE(std::string(way.name) + " " + path.name);
            const std::wstring shortText = play(path, way.back, 0);
            EXPECT_EQ(play(path, way.back, 8), shortText);
        }
    }
}

// The XML library's allocations of `bytes` or more fail while this lives.
class XmlMemoryFailing {
public:
    explicit XmlMemoryFailing(std::size_t bytes) {
        s_from = bytes;
        NHelperXML::XmlMemoryWatch::SetSource(&Allocate);
    }
    ~XmlMemoryFailing() { NHelperXML::XmlMemoryWatch::SetSource(nullptr); }
    XmlMemoryFailing(const XmlMemoryFailing&) = delete;
    XmlMemoryFailing& operator=(const XmlMemoryFailing&) = delete;

private:
    static void* Allocate(std::size_t bytes) { return bytes >= s_from ? nullptr : std::malloc(bytes); }
    static inline std::size_t s_from = 0;
};

// A slot, the global file and a rollback point, each holding a text of 1 Mi characters where
// it is written out (a data variable's value, a global variable's value, a hash map's key),
// when the XML library cannot hold that text: nothing is written or kept, the log says so,
// and the file or the points stay as they were. Each is made again with memory to spare, its
// twin, and is written.
TEST_F(LongTextGlobalsTest, ADocumentMadeWhenMemoryRanOutIsNeitherWrittenNorKept) {
    struct Case {
        const char* name;
        std::string lines;  // which make `held`
        std::function<bool()> write;
        const wchar_t* refusal;
        const char* file;  // null: a rollback point
    };
    // The global variable, which the global file keeps for the next start, comes last.
    const Case cases[] = {
        {"SlotFile", "datavar held = a\n", [] { return Game().saveSaveData(CGameStateMgr::SlotPath(1), {}); },
         L"'/savedata/saveslot1.xml' cannot be written: memory ran out while it was made", "SaveData/saveslot1.mcdat"},
        {"RollbackPoint", "datavar held = tdCreateVarHashMap()\ndatavar held[a] = 1\n",
         [] { return Game().AddRollbackPoint(); }, L"cannot be kept: memory ran out while it was made", nullptr},
        {"GlobalFile", "globalvar held = a\n", [] { return Game().SaveGlobalInfo(true); },
         L"'/savedata/global0.xml' cannot be written: memory ran out while it was made", kGlobalFile},
    };
    constexpr int kDoublings = 17;  // 1 Mi characters: a block of 1 MB in the document
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        StartMain("globalvar vn_save_time_format = \"saved\"\nsave 1\n" + MakeText("a", kDoublings) + c.lines +
                  "wait\n");
        runner->StepFrames(2);
        ASSERT_NE(Value(L"held"), nullptr);
        const auto state = [&] {
            return c.file ? project.Read(c.file, kWrite) : std::to_string(Game().RollbackPoints().size());
        };
        const std::string before = state();
        ASSERT_FALSE(before.empty());
        Messages();
        {
            const XmlMemoryFailing failing(std::size_t{256} << 10);
            EXPECT_FALSE(c.write());
        }
        EXPECT_THAT(Messages(), Contains(HasSubstr(c.refusal)));
        EXPECT_EQ(state(), before);

        EXPECT_TRUE(c.write());
        EXPECT_NE(state(), before);
        EXPECT_THAT(Messages(), Not(Contains(HasSubstr(L"memory ran out"))));
    }
}

}  // namespace
}  // namespace tdl::test
