/*
 * Looks up virtual paths in a temporary project and checks which file answers: a patch copy, a
 * data copy, or a scrambled stored file named by a JSON index. The base fixture sets up a loader
 * and empties the log, so tests can compare what a lookup logged with an expected text.
 * DataIndexTest adds loose copies and stored files, and its tests write the indexes they need
 * before looking anything up. That order matters because a loader keeps an index it has loaded,
 * which is why tests with several index variants make a new loader for each.
 */
#include <functional>
#include <vector>

#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Foundation/NEncrypt.h"
#include "LoaderTestBase.h"

namespace tdl {
namespace {

using Where = test::TempProject::Where;

// Run mode 3 detects the data mode at every lookup, so each test sees its own project's.
class StreamLookupTest : public test::LoaderTestBase {
protected:
    // The run mode is set before InitOn, and the closing Logged() throws away the start-up lines.
    // Logged() empties the log as it reads it, so later calls return only what came since.
    void SetUp() override {
        LoaderTestBase::SetUp();
        CoreHelper::CoreVars().runMode = RunMode::no_managers;
        ASSERT_TRUE(InitOn(loader));
        Logged();
    }

    std::string Load(const wchar_t* path, StreamDirectory directory = StreamDirectory::data) {
        const auto stream = loader.load_stream(NFilepath(path), directory);
        return stream ? stream->content() : "<none>";
    }

    // The test framework builds a new fixture for each test, so an index kept by this loader
    // cannot reach the next test.
    CStreamLoadMgr loader{1};
};

TEST_F(StreamLookupTest, PatchFoldersTakePrecedenceOverData) {
    struct Case {
        const char* name;
        // Paths are written in varying letter case while the lookup stays lower case, so a match
        // also shows that case is ignored.
        std::vector<std::pair<const char*, const char*>> files;
        std::string loaded;
    } const cases[] = {
        {"TopPatchFirst",
         {{"Patch/Images/BG.png", "top patch"},
          {"Data/patch/images/bg.PNG", "data patch"},
          {"Data/Images/Bg.png", "data"}},
         "top patch"},
        {"DataPatchNext", {{"Data/Patch/Images/bg.png", "data patch"}, {"Data/Images/bg.png", "data"}}, "data patch"},
        {"DataLast", {{"Data/Images/bg.png", "data"}}, "data"},
        {"EmptyPatchCopyIsSkipped", {{"Patch/images/bg.png", ""}, {"Data/images/bg.png", "data"}}, "data"},
        {"DataFolderInAnyCase", {{"DATA/IMAGES/BG.PNG", "data"}}, "data"},
        {"NowhereGivesNothing", {{"Data/Images/other.png", "other"}}, "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one project, so leftovers of the previous one must go. "DATA" is removed
        // as well as "Data" because they are two folders on a case-sensitive file system.
        for (const char* folder : {"Patch", "Data", "DATA"}) project.Remove(folder);
        for (const auto& [path, bytes] : c.files) project.Write(path, bytes);
        EXPECT_EQ(Load(L"/images/bg.png"), c.loaded);
        const auto stream = loader.load_stream(NFilepath(L"/images/bg.png"), StreamDirectory::data);
        // The stream carries the path that was asked for, not the folder or spelling of the file
        // that was found. The last case has no stream to ask.
        if (stream) {
            EXPECT_EQ(stream->getFilepath().GetText(), L"/images/bg.png");
        }
    }
}

TEST_F(StreamLookupTest, ReadAndWriteDirectoriesHaveNoPatches) {
    project.Write("Patch/Config/a.txt", "patched");
    project.Write("Config/a.txt", "read");
    project.Write("Patch/Config/a.txt", "patched", Where::write);
    project.Write("Config/a.txt", "write", Where::write);
    EXPECT_EQ(Load(L"/config/a.txt", StreamDirectory::read), "read");
    EXPECT_EQ(Load(L"/config/a.txt", StreamDirectory::write), "write");
    project.Remove("Config/a.txt");
    EXPECT_EQ(Load(L"/config/a.txt", StreamDirectory::read), "<none>");
}

TEST_F(StreamLookupTest, EveryLoadIsTimedAndAMissingFileIsNotReported) {
    project.Write("Data/Images/bg.png", "data");
    Logged();
    Load(L"/images/bg.png");
    Load(L"/images/missing.png");
    // The log text is read directly here, since Logged() leaves out the timing lines: other tests
    // get an empty text from it after loads.
    CLogMgr::GetInstance().Flush();
    std::wistringstream lines(CLogMgr::GetInstance().GetLogText(true));
    std::vector<std::wstring> logged;
    for (std::wstring line; std::getline(lines, line);) logged.push_back(line);
    // This has to be an ASSERT, because the checks below index both lines.
    ASSERT_EQ(logged.size(), 2u) << "the timing lines, nothing else";
    EXPECT_TRUE(logged[0].starts_with(L"LogClockPassed: ")) << "timed even at 0 ms";
    EXPECT_TRUE(logged[0].ends_with(L"ms (load_stream. filepath: /images/bg.png)"));
    EXPECT_TRUE(logged[1].ends_with(L"ms (load_stream. filepath: /images/missing.png)"));
}

TEST_F(StreamLookupTest, PackedModeReadsLooseFilesAndNeverTheIndex) {
    project.Write("Data/data001.vndat", "");
    // The folder of the index exists but holds no index, so an attempt to read one would log that
    // 'Data/_/0.mcdat' does not exist.
    project.MakeFolder("Data/_");
    project.Write("Data/Images/bg.png", "loose");
    Logged();
    EXPECT_EQ(Load(L"/images/bg.png"), "loose");
    EXPECT_EQ(Logged(), L"") << "no index is looked for";
}

// A project whose data is stored through the index: the index and the stored files are
// scrambled, the loose copies are not.
class DataIndexTest : public StreamLookupTest {
protected:
    // EncryptText works in place, so the text is taken by value and the caller keeps the plain one
    // for comparing.
    static std::string Scrambled(std::string text, int count) {
        NEncrypt::EncryptText(text, count);
        return text;
    }
    void WriteIndex(const char* file, const std::string& json) { project.Write(file, Scrambled(json, -1)); }
    // Long enough that the head-only scramble leaves the middle as it is.
    static std::string Content(const std::string& name) { return name + std::string(300, '.') + name; }
    // Content("main") has 4 + 300 + 4 = 308 bytes, well past the 100 given to the scramble. With
    // the name at both ends, a comparison notices damage to the head as well as to the tail.
    void WriteStored(const char* file, const std::string& name) { project.Write(file, Scrambled(Content(name), 100)); }

    void SetUp() override {
        StreamLookupTest::SetUp();
        // Every folder that a lookup searches gets a loose copy, so "loose" as a result means that
        // the index did not answer.
        for (const char* folder : {"Patch/", "Data/Patch/", "Data/"}) {
            project.Write(std::string(folder) + "Images/bg.png", "loose");
            project.Write(std::string(folder) + "Images/other.png", "loose");
        }
        WriteStored("Data/_/A1B2", "main");
        WriteStored("Data/_/C3", "main other");
    }
};

TEST_F(DataIndexTest, IndexEntryWinsOverEveryLooseFile) {
    // A Patch folder without an index would make the first lookup log a missing 'Patch/0.mcdat'
    // and fall back to loose files. Without the folder, the main index serves at once and the log
    // stays empty.
    project.Remove("Patch");
    WriteIndex("Data/_/0.mcdat", R"({"images/bg.png": "Data\\_\\a1b2", "Images/other.png": "Data/_/C3"})");
    const auto stream = loader.load_stream(NFilepath(L"/images/bg.png"), StreamDirectory::data);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->content(), Content("main"));
    EXPECT_EQ(stream->getFilepath().GetText(), L"/images/bg.png");
    EXPECT_EQ(Load(L"/images/other.png"), "loose") << "the key is case-exact";
    EXPECT_EQ(Load(L"/data/images/bg.png", StreamDirectory::read), "loose") << "only data lookups use the index";
    EXPECT_EQ(Logged(), L"");
}

TEST_F(DataIndexTest, PatchIndexIsMergedOverTheMainIndex) {
    WriteIndex("Data/_/0.mcdat", R"({"images/bg.png": "Data/_/A1B2", "images/other.png": "Data/_/C3"})");
    // The name in both indexes takes the patch's value, images/new.png comes from the patch alone,
    // and images/other.png survives from the main index.
    WriteIndex("Patch/0.mcdat", R"({"images/bg.png": "Patch/_/P", "images/new.png": "Patch/_/P"})");
    WriteStored("Patch/_/p", "patch");
    EXPECT_EQ(Load(L"/images/bg.png"), Content("patch"));
    EXPECT_EQ(Load(L"/images/new.png"), Content("patch"));
    EXPECT_EQ(Load(L"/images/other.png"), Content("main other"));
    project.Write("Data/Images/loose.png", "loose only");
    EXPECT_EQ(Load(L"/images/loose.png"), "loose only") << "a name in neither index";
    EXPECT_EQ(Logged(), L"");
}

TEST_F(DataIndexTest, EntriesThatNameNothingUsableFallBackToLooseFiles) {
    project.Remove("Patch");
    project.Write("Data/_/empty", "");
    // The three entries fail in different ways: no such file, an empty file, and a number as the
    // value. An empty stored file counts as absent, as an empty patch copy does.
    WriteIndex("Data/_/0.mcdat",
               R"({"images/bg.png": "Data/_/missing", "images/other.png": "Data/_/empty", "images/x.png": 7})");
    project.Write("Data/Images/x.png", "loose x");
    EXPECT_EQ(Load(L"/images/bg.png"), "loose");
    EXPECT_EQ(Load(L"/images/other.png"), "loose");
    EXPECT_EQ(Load(L"/images/x.png"), "loose x") << "a value that is no string";
    EXPECT_EQ(Logged(), L"");
}

TEST_F(DataIndexTest, PatchIndexThatIsNoObjectAddsNothing) {
    WriteIndex("Data/_/0.mcdat", R"({"images/bg.png": "Data/_/A1B2"})");
    // An array is valid JSON, so this is not a parse failure, and the main index already answers
    // the first lookup.
    WriteIndex("Patch/0.mcdat", R"(["images/bg.png"])");
    EXPECT_EQ(Load(L"/images/bg.png"), Content("main"));
}

TEST_F(DataIndexTest, BrokenPatchIndexIsReportedOnceThenTheMainIndexServes) {
    struct Case {
        const char* name;
        const char* patchIndex;  // nullptr: none
        std::wstring logged;
    } const cases[] = {
        {"Missing", nullptr, L"file: 'Patch/0.mcdat' does not exist\n"},
        {"NoJson", "{", L"data parse failed. file: 'Patch/0.mcdat'. error: '[json.exception.parse_error."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A loader that had kept the main index from the previous case would not read the patch
        // index again, so each case starts with its own.
        CStreamLoadMgr fresh(1);
        ASSERT_TRUE(InitOn(fresh));
        WriteIndex("Data/_/0.mcdat", R"({"images/bg.png": "Data/_/A1B2"})");
        project.Remove("Patch/0.mcdat");
        if (c.patchIndex) WriteIndex("Patch/0.mcdat", c.patchIndex);
        Logged();
        // The failing patch index ends the first lookup's use of the index, and a loose file
        // answers. The main entries read before it are kept, so the second lookup finds the stored
        // file without another message.
        const auto first = fresh.load_stream(NFilepath(L"/images/bg.png"), StreamDirectory::data);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->content(), "loose");
        EXPECT_TRUE(Logged().starts_with(c.logged));
        const auto second = fresh.load_stream(NFilepath(L"/images/bg.png"), StreamDirectory::data);
        ASSERT_TRUE(second);
        EXPECT_EQ(second->content(), Content("main"));
        EXPECT_EQ(Logged(), L"");
    }
}

TEST_F(DataIndexTest, BrokenIndexIsReportedAtEveryLookup) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        // Compared as a prefix, so a parser message may go on. In the UTF-8 case column 12 is the
        // byte after the bad one: the brace is 1, the quote 2, "images/" 3 to 9, "b" 10, the bad
        // byte 11 and the dot 12.
        std::wstring logged;
    } const cases[] = {
        {"MainIndexMissing", [] {}, L"file: 'Data/_/0.mcdat' does not exist\n"},
        {"MainIndexEmpty", [this] { project.Write("Data/_/0.mcdat", ""); }, L"file: 'Data/_/0.mcdat' does not exist\n"},
        {"MainIndexNotScrambled", [this] { project.Write("Data/_/0.mcdat", R"({"images/bg.png": "Data/_/A1B2"})"); },
         L"data parse failed. file: 'Data/_/0.mcdat'. error: '[json.exception.parse_error."},
        {"MainIndexWithComment", [this] { WriteIndex("Data/_/0.mcdat", "// note\n{}"); },
         L"data parse failed. file: 'Data/_/0.mcdat'. error: '[json.exception.parse_error."},
        // The parser's message quotes the bytes it read: the one that is not UTF-8 as \xNN.
        {"MainIndexNotUtf8", [this] { WriteIndex("Data/_/0.mcdat", "{\"images/b\xE9.png\": \"Data/_/A1B2\"}"); },
         L"data parse failed. file: 'Data/_/0.mcdat'. error: '[json.exception.parse_error.101] parse error at line 1, "
         L"column 12: syntax error while parsing object key - invalid string: ill-formed UTF-8 byte; last read: "
         L"'\"images/b\\xE9.'; expected string literal'\n"},
        // An index without members is loaded again at every lookup, which finds Patch/
        // without its index each time.
        {"MainIndexEmptyObject", [this] { WriteIndex("Data/_/0.mcdat", "{}"); },
         L"file: 'Patch/0.mcdat' does not exist\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CStreamLoadMgr fresh(1);
        ASSERT_TRUE(InitOn(fresh));
        // Both indexes are removed before prepare runs, so a case that writes nothing really has
        // none.
        project.Remove("Data/_/0.mcdat");
        project.Remove("Patch/0.mcdat");
        c.prepare();
        Logged();
        for (int lookup = 0; lookup < 2; ++lookup) {
            const auto stream = fresh.load_stream(NFilepath(L"/images/bg.png"), StreamDirectory::data);
            ASSERT_TRUE(stream);
            EXPECT_EQ(stream->content(), "loose");
            // Reading empties the log, so the text is kept for the failure message, and the second
            // round must log the complaint anew.
            const std::wstring logged = Logged();
            EXPECT_TRUE(logged.starts_with(c.logged)) << NHelper::wideToUtf8(logged);
        }
    }
}

TEST_F(DataIndexTest, DataModeIsKeptOutsideRunModeThree) {
    WriteIndex("Data/_/0.mcdat", R"({"images/bg.png": "Data/_/A1B2"})");
    WriteIndex("Patch/0.mcdat", "{}");
    // This file's presence alone selects packed mode, although a usable index is there too.
    project.Write("Data/data001.vndat", "");
    EXPECT_EQ(Load(L"/images/bg.png"), "loose") << "packed: the index is never read";
    // In this mode the data mode is not detected again, so removing the marker file has no effect
    // until the run mode is set back.
    CoreHelper::CoreVars().runMode = RunMode::before_init;
    project.Remove("Data/data001.vndat");
    EXPECT_EQ(Load(L"/images/bg.png"), "loose") << "still packed";
    CoreHelper::CoreVars().runMode = RunMode::no_managers;
    EXPECT_EQ(Load(L"/images/bg.png"), Content("main")) << "detected again: indexed";
}

}  // namespace
}  // namespace tdl
