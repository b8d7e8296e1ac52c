#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>

#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/StartupError.h"
#include "Platform/Files/FileSystem.h"
#include "support/EngineRun.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

// Files far larger than their reader takes, made sparse so that the disk holds none of their
// bytes: each is refused by its size, with its line, before anything of it is read. Read
// first, an 8 GiB command file took 8 GB and minutes before its size was looked at.
namespace tdl {
namespace {

using testing::Contains;
using testing::HasSubstr;

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
// Past the bound of XML files, and past the bound of any file read whole.
constexpr std::uint64_t kPastXml = kGiB;
constexpr std::uint64_t kPastAny = 3 * kGiB;
static_assert(kPastXml > NHelperXML::kMaxFileBytes && kPastAny > platform::kMostWholeFileBytes);

// The bytes this process has read from files so far.
std::uint64_t BytesReadByProcess() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

// How a case reaches its file.
enum class Stage : std::uint8_t {
    start,     // the engine starts on the project
    loadSlot,  // a game in play loads slot 1
    play,      // the main parser reads a script that asks for the file
};

struct LargeFile {
    const char* name;
    Stage stage;
    const char* file;
    test::TempProject::Where where;
    std::uint64_t bytes;
    std::wstring line;  // the start-up's sentence, a line of the log or (in play) a part of one
    const char* script = "";
};

void PrintTo(const LargeFile& c, std::ostream* out) { *out << c.name; }

std::wstring XmlTooLarge(const wchar_t* path) {
    return fmt::format(L"'{}' is too large to read: {} bytes (at most {})", path, kPastXml, NHelperXML::kMaxFileBytes);
}

const LargeFile kLargeFiles[] = {
    {"CommandFile", Stage::start, "Config/commands.xml", test::TempProject::Where::project, kPastXml,
     fmt::format(L"Config/commands.xml is too large: {} bytes (at most {})", kPastXml, NHelperXML::kMaxFileBytes)},
    {"SettingsFile", Stage::start, "Config/settings.xml", test::TempProject::Where::project, kPastXml,
     fmt::format(L"Config/settings.xml is too large: {} bytes (at most {})", kPastXml, NHelperXML::kMaxFileBytes)},
    {"GlobalFile", Stage::start, "SaveData/global0.mcdat", test::TempProject::Where::write, kPastXml,
     XmlTooLarge(L"/savedata/global0.xml")},
    {"SaveSlot", Stage::loadSlot, "SaveData/saveslot1.mcdat", test::TempProject::Where::write, kPastXml,
     XmlTooLarge(L"/savedata/saveslot1.xml")},
    {"Script", Stage::play, "Data/Scripts/big.txt", test::TempProject::Where::project, kPastAny,
     L"failed to load: '/scripts/big.txt': the file is larger than 2 GiB ('/scripts/main.txt' line 1)", "jump big.txt"},
    {"Json", Stage::play, "Data/big.json", test::TempProject::Where::project, kPastAny,
     L"failed to load: 'big.json': the file is larger than 2 GiB ('/scripts/main.txt' line 1)",
     "var j = tdCreateVarHashMapFromJson(\"big.json\")"},
};

class LargeFiles : public testing::TestWithParam<LargeFile> {
protected:
    // The file, of its size, with no byte of it on the disk.
    void WriteSparse(const LargeFile& c) const {
        project.Write(c.file, "", c.where);
        ASSERT_EQ(::truncate(project.Path(c.file, c.where).c_str(), static_cast<off_t>(c.bytes)), 0);
    }

    test::TempProject project;
};

TEST_P(LargeFiles, AreRefusedBeforeTheirBytesAreRead) {
    const LargeFile& c = GetParam();
    std::uint64_t readBefore = 0;
    switch (c.stage) {
        case Stage::start: {
            test::EngineRun::WriteGame(project, "main.txt", "var after = 1\n");
            WriteSparse(c);
            test::EngineRun engine(project);
            readBefore = BytesReadByProcess();
            if (c.where == test::TempProject::Where::write) {
                ASSERT_TRUE(engine.Init());
                EXPECT_THAT(engine.Log(), Contains(c.line));
            } else {
                EXPECT_FALSE(engine.Init());
                EXPECT_EQ(StartupError::Take(), c.line);
            }
            break;
        }
        case Stage::loadSlot: {
            test::ScriptRunner runner(project);
            project.Write("Data/Scripts/story.txt", "var before = 1\nwait 100000\n");
            WriteSparse(c);
            ASSERT_TRUE(runner.Start(L"story.txt"));
            runner.StepFrames(2);
            readBefore = BytesReadByProcess();
            // The load is queued, and refused when the frame drains its events.
            std::ignore = CGameStateMgr::GetInstance().loadSaveData(CGameStateMgr::SlotPath(1));
            runner.StepFrames(2);
            EXPECT_THAT(runner.Log(), Contains(c.line));
            EXPECT_EQ(runner.Var(L"before"), L"1");
            break;
        }
        case Stage::play: {
            test::ScriptRunner runner(project);
            project.Write("Data/Scripts/main.txt", std::string(c.script) + "\nvar after = 1\n");
            WriteSparse(c);
            readBefore = BytesReadByProcess();
            ASSERT_TRUE(runner.Start(L"main.txt"));
            runner.RunUntilIdle(20);
            EXPECT_THAT(runner.Log(), Contains(HasSubstr(c.line)));
            EXPECT_EQ(runner.Var(L"after"), L"1");
            break;
        }
    }
    EXPECT_LT(BytesReadByProcess() - readBefore, NHelperXML::kMaxFileBytes) << "the file was read";
}

INSTANTIATE_TEST_SUITE_P(Cases, LargeFiles, testing::ValuesIn(kLargeFiles),
                         [](const testing::TestParamInfo<LargeFile>& info) { return info.param.name; });

}  // namespace
}  // namespace tdl
