/*
 * Exercises the file helpers against a real temporary folder that each test fills, changes through
 * the helper and then reads or lists again. Path resolution comes first, then atomic writes with
 * their flushing, leftovers and failures, then the plain operations and the per-user folder.
 * Listing the whole folder is how a stray temporary file is noticed, since it would show up as one
 * more entry. Some tests change state of the whole process, such as a resource limit, a signal
 * handler or an environment variable, and put it back before they check results.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "Platform/Debug/OutputChannel.h"
#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/CaseInsensitivePaths.h"
#include "Platform/Files/FileSystem.h"
#include "Platform/Files/FlushHold.h"
#include "Platform/Files/KnownFolders.h"
#include "support/TempProject.h"

namespace tdl::platform {
namespace {

class PlatformFiles : public testing::Test {
protected:
    // Expected paths are appended to this string directly, so it has to end with the separator
    // already.
    std::string Base() const { return project.Path(""); }

    test::TempProject project;
};

TEST_F(PlatformFiles, ResolvesEachComponentWhateverItsCase) {
    project.Write("Data/Images/Room.PNG", "x");
    project.Write("Data/Patch/a.txt", "x");
    project.Write("exact/lower.txt", "x");
    // Two folders whose names differ only in case can exist together only on a case-sensitive file
    // system. 'T' (0x54) sorts before 't' (0x74), so "Twin" is the first in byte order whatever
    // order the folder lists them in.
    project.MakeFolder("Twin");
    project.MakeFolder("tWIN");
    project.Write("Ümlaut/Ä.txt", "x");
    struct Case {
        const char* name;
        const char* relative;
        // An empty string and no value mean different things here: the first expects the base
        // itself as the answer, the second expects a refusal because the path leaves the base.
        std::optional<std::string> expected;  // relative to the base
    } const cases[] = {
        {"ExactSpellingAsIs", "exact/lower.txt", "exact/lower.txt"},
        {"MixedCaseFoldersAndName", "data/images/room.png", "Data/Images/Room.PNG"},
        {"MissingRestKeptAsWritten", "data/images/new/file.png", "Data/Images/new/file.png"},
        {"MissingFileInExistingFolder", "data/patch/b.txt", "Data/Patch/b.txt"},
        {"DotDotInside", "data/images/../patch/a.txt", "Data/Patch/a.txt"},
        {"DotAndEmptyComponents", "./data//images/./room.png", "Data/Images/Room.PNG"},
        {"TrailingSlashIsAFolder", "data/images/", "Data/Images"},
        {"FirstInByteOrderWhenSeveralMatch", "twin", "Twin"},
        {"NonAsciiLettersInAnyCase", "ümlaut/ä.txt", "Ümlaut/Ä.txt"},
        {"NoCaseWithoutLetters", "ümlaut/a.txt", "Ümlaut/a.txt"},
        {"DotDotClimbingOutIsRefused", "data/../../outside.txt", std::nullopt},
        {"LeadingDotDotIsRefused", "../outside.txt", std::nullopt},
        {"EmptyIsTheBaseItself", "", ""},
    };
    // One resolver serves the whole table, so what it remembers from an early case, such as the
    // spelling of "data", is still there for the later ones.
    CaseInsensitivePaths paths;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto resolved = paths.Resolve(Base(), c.relative);
        // Both sides must agree before either is dereferenced. The assertion ends the whole test,
        // so the cases after a mismatch do not run.
        ASSERT_EQ(resolved.has_value(), c.expected.has_value());
        if (resolved) {
            EXPECT_EQ(*resolved, Base() + *c.expected);
        }
    }
}

// A second folder that would win a fresh search is added after the first lookup: 'A' (0x41) sorts
// before 'a' (0x61), so "SAVES" comes before "Saves". The old answer therefore shows that the
// resolver remembered, and the new one that Forget() made it read the folder again.
TEST_F(PlatformFiles, ForgetDropsWhatWasFound) {
    project.Write("Saves/one.txt", "x");
    CaseInsensitivePaths paths;
    EXPECT_EQ(paths.Resolve(Base(), "saves/one.txt"), Base() + "Saves/one.txt");
    project.Write("SAVES/one.txt", "x");
    EXPECT_EQ(paths.Resolve(Base(), "saves/one.txt"), Base() + "Saves/one.txt") << "remembered";
    paths.Forget();
    EXPECT_EQ(paths.Resolve(Base(), "saves/one.txt"), Base() + "SAVES/one.txt");
}

// Files renamed behind the resolver's back (by the user, or by a tool that does not go
// through it) are still found.
TEST_F(PlatformFiles, ASpellingThatIsGoneIsLookedForAgain) {
    project.Write("Images/BG.png", "x");
    CaseInsensitivePaths paths;
    EXPECT_EQ(paths.Resolve(Base(), "images/bg.png"), Base() + "Images/BG.png");
    // The remembered spelling no longer exists on disk after this, and both the folder and the
    // file come back in another case. Forget() is not called, so the resolver has to notice by
    // itself that its answer is stale.
    project.Remove("Images");
    project.Write("IMAGES/Bg.png", "x");
    EXPECT_EQ(paths.Resolve(Base(), "images/bg.png"), Base() + "IMAGES/Bg.png");
}

TEST_F(PlatformFiles, AtomicWriteCreatesAndReplacesWithoutLeftovers) {
    const std::string path = project.Path("file.bin");
    // The explicit length carries the zero byte into the string; built from the bare literal, it
    // would stop after "a".
    ASSERT_TRUE(WriteFileAtomic(path, std::string("a\0b", 3)));
    EXPECT_EQ(project.Read("file.bin"), std::string("a\0b", 3));

    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomic(path, "replaced"));
    EXPECT_EQ(project.Read("file.bin"), "replaced");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // st_mode also holds the file type, so the mask keeps just the permission bits and the set-id
    // and sticky bits. A replacement is a new file under the old name, which would otherwise come
    // with default permissions.
    EXPECT_EQ(info.st_mode & 07777, 0640u) << "a replaced file keeps its permissions";

    // Empty content is a valid write that leaves a file of no bytes; it is neither refused nor
    // taken as a removal.
    ASSERT_TRUE(WriteFileAtomic(path, ""));
    EXPECT_EQ(project.Read("file.bin"), "");
    EXPECT_EQ(project.List(), std::vector<std::string>{"file.bin"});
}

TEST_F(PlatformFiles, AtomicWriteFlushedLaterIsCompleteAndSyncedOnce) {
    const std::string path = project.Path("converted.txt");
    ASSERT_TRUE(WriteFileAtomic(path, "first", Flush::later));
    ASSERT_TRUE(WriteFileAtomic(path, "second", Flush::later));
    EXPECT_EQ(project.Read("converted.txt"), "second");
    EXPECT_EQ(project.List(), std::vector<std::string>{"converted.txt"});
    // Putting off the flush does not put off the error: a missing folder is reported by the write
    // itself, not by the later sync.
    EXPECT_FALSE(WriteFileAtomic(project.Path("missing/x.txt"), "new", Flush::later));
    EXPECT_TRUE(SyncFileSystem(project.Path("")));
    EXPECT_FALSE(SyncFileSystem(project.Path("missing/")));
}

// Held writes are complete for every reader at once; the outermost hold takes each file
// once, and neither writes flushed later nor failed writes, nor a file that existed before
// it (flushed at once, as a power cut must not leave it empty).
TEST_F(PlatformFiles, WritesDuringAFlushHoldAreInPlaceAtOnceAndTakenOncePerFile) {
    project.Write("saveslot1.mcdat", "old slot");
    {
        // The hold lasts as long as this object, so the braces around it decide when the waiting
        // files are flushed.
        const FlushHold outer;
        ASSERT_TRUE(WriteFileAtomic(project.Path("saveslot1.mcdat"), "new slot"));
        EXPECT_EQ(project.Read("saveslot1.mcdat"), "new slot");
        EXPECT_FALSE(FlushHold::Holds(project.Path("saveslot1.mcdat"))) << "a file older than the hold";
        ASSERT_TRUE(WriteFileAtomic(project.Path("settings.xml"), "first"));
        ASSERT_TRUE(WriteFileAtomic(project.Path("settings.xml"), "second"));
        EXPECT_EQ(project.Read("settings.xml"), "second");
        ASSERT_TRUE(WriteFileAtomic(project.Path("converted.txt"), "later", Flush::later));
        EXPECT_FALSE(WriteFileAtomic(project.Path("missing/x.txt"), "new"));
        // Only settings.xml counts, and once although it was written twice. The save slot existed
        // before the hold, converted.txt asked for a later flush, and the write into the missing
        // folder failed.
        EXPECT_EQ(FlushHold::Waiting(), 1u);
        {
            const FlushHold inner;
            ASSERT_TRUE(WriteFileAtomic(project.Path("check.png"), "check"));
        }
        EXPECT_TRUE(FlushHold::Active()) << "an inner hold leaves the flush to the outer one";
        // settings.xml and check.png: the file written under the inner hold has passed to the
        // outer one instead of being flushed when the inner hold ended.
        EXPECT_EQ(FlushHold::Waiting(), 2u);
        // Gone before the hold ends: nothing of it is flushed, and nothing fails.
        ASSERT_TRUE(RemovePath(project.Path("check.png")));
    }
    EXPECT_FALSE(FlushHold::Active());
    EXPECT_EQ(FlushHold::Waiting(), 0u);
    EXPECT_EQ(project.Read("settings.xml"), "second");
    EXPECT_EQ(project.List(), (std::vector<std::string>{"converted.txt", "saveslot1.mcdat", "settings.xml"}));
    EXPECT_FALSE(FlushHold::Take(project.Path("settings.xml"))) << "no hold is open to take it";
}

// Each target fails for a different reason: no folder to write in, a folder in the way of the
// rename, and a path that ends without a file name. The final listing also covers the inside of
// "Folder", so a temporary file left there would be seen too.
TEST_F(PlatformFiles, AtomicWriteFailuresLeaveTheOldFileAndNoTemporary) {
    project.Write("keep.txt", "old");
    project.Write("Folder/inside.txt", "x");
    struct Case {
        const char* name;
        std::string path;
    } const cases[] = {
        {"MissingFolder", project.Path("missing/keep.txt")},
        {"TargetIsAFolder", project.Path("Folder")},
        {"NoName", project.Path("Folder/")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(WriteFileAtomic(c.path, "new"));
    }
    EXPECT_EQ(project.Read("keep.txt"), "old");
    EXPECT_EQ(project.List(), (std::vector<std::string>{"Folder/", "Folder/inside.txt", "keep.txt"}));
}

// A process id that no process has now: a child that has ended and been waited for.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    // _exit ends the child without running exit handlers or flushing the output buffers it
    // inherited, which would otherwise print the test's pending output twice.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // Until it has been waited for, an ended child is a zombie whose id still counts as existing,
    // so the id is of use only after the wait.
    return child;
}

// A writer killed between its temporary file and the rename leaves the file behind.
TEST_F(PlatformFiles, AtomicWriteRemovesTheTemporariesOfWritersThatAreGone) {
    const std::string gone = std::to_string(EndedProcess());
    // The parent is a process that is surely running and is not this one, which sets "another live
    // writer" apart from "this process".
    const std::string live = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    // A leftover is named with a leading dot, the file's name, ".tmp", the writer's process id and
    // two more numbers joined by dashes. The entries that stay in spite of an ended writer each
    // break that form in one place, so that a user's file with a similar name is not deleted.
    struct Case {
        const char* name;
        std::string entry;
        bool stays;
    } const cases[] = {
        {"WriterGone", ".save.xml.tmp" + gone + "-3-1234", false},
        {"WriterGoneOtherFile", ".tdl_write_check.png.tmp" + gone + "-0-99", false},
        {"WriterAlive", ".save.xml.tmp" + live + "-0-1", true},
        {"WriterIsThisProcess", ".save.xml.tmp" + self + "-7-1", true},
        {"NoLeadingDot", "save.xml.tmp" + gone + "-0-1", true},
        {"TwoNumbersOnly", ".save.xml.tmp" + gone + "-0", true},
        {"FourNumbers", ".save.xml.tmp" + gone + "-0-1-2", true},
        {"TextAfterTheNumbers", ".save.xml.tmp" + gone + "-0-1x", true},
        {"ProcessZero", ".save.xml.tmp0-0-1", true},
    };
    for (const auto& c : cases) project.Write(c.entry, "half");
    project.MakeFolder(".folder.tmp" + gone + "-0-1");

    // A single write to save.xml does the cleaning for its folder, including the leftover of a
    // different file name. The entries must therefore all exist before it.
    ASSERT_TRUE(WriteFileAtomic(project.Path("save.xml"), "new"));
    for (const auto& c : cases) EXPECT_EQ(project.Exists(c.entry), c.stays) << c.name;
    EXPECT_TRUE(project.Exists(".folder.tmp" + gone + "-0-1")) << "a folder is no temporary file";
    EXPECT_EQ(project.Read("save.xml"), "new");
}

// A disk that fills up half-way through the write: the file size limit makes the write
// fail after some bytes, as a full disk would.
TEST_F(PlatformFiles, AtomicWriteOnAFullDiskKeepsTheOldContent) {
    project.Write("save.xml", "old save");
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default SIGXFSZ kills the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the code under test can handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Lowering just the soft limit matters: a process without privileges could not raise the hard
    // limit again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteFileAtomic(project.Path("save.xml"), std::string(100000, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    // Checked only after the limit and handler are back, because a failed expectation prints, and
    // output that goes to a file would fall under the small limit too.
    EXPECT_FALSE(written);
    EXPECT_EQ(project.Read("save.xml"), "old save");
    EXPECT_EQ(project.List(), std::vector<std::string>{"save.xml"});
}

TEST_F(PlatformFiles, PlainOperations) {
    project.Write("A/b.txt", "bytes");
    project.Write("empty.txt", "");
    EXPECT_TRUE(PathExists(project.Path("A")));
    EXPECT_FALSE(PathExists(project.Path("a")));
    EXPECT_EQ(ReadWholeFile(project.Path("A/b.txt")), "bytes");
    // An empty file gives an empty string, which a caller can tell from the missing value that
    // stands for "could not be read".
    EXPECT_EQ(ReadWholeFile(project.Path("empty.txt")), "");
    EXPECT_EQ(ReadWholeFile(project.Path("A")), std::nullopt) << "a folder is no file";
    EXPECT_EQ(ReadWholeFile(project.Path("missing")), std::nullopt);
    EXPECT_FALSE(RemovePath(project.Path("A"))) << "not empty";
    EXPECT_TRUE(CreateFolders(project.Path("X/Y/Z")));
    EXPECT_TRUE(IsFolder(project.Path("X/Y/Z")));
    EXPECT_TRUE(RemovePath(project.Path("X/Y/Z")));
    EXPECT_TRUE(RemovePath(project.Path("A/b.txt")));
    EXPECT_FALSE(RemovePath(project.Path("A/b.txt")));
    EXPECT_FALSE(CreateFolders(project.Path("empty.txt/sub"))) << "a file in the way";
}

// A caller that keeps the bytes (a loaded stream trims them to their size) keeps them as
// read: a byte to spare would make the trim copy the whole file once more.
TEST_F(PlatformFiles, WholeFileComesWithoutRoomToSpare) {
    // The size is far beyond what a string stores inside itself; for a short string the capacity
    // would exceed the size whatever the reader did.
    const std::string bytes(100'000, 'x');
    project.Write("big.txt", bytes);
    const auto read = ReadWholeFile(project.Path("big.txt"));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, bytes);
    EXPECT_EQ(read->capacity(), read->size());
}

// A file past its reader's bound is refused by its size, before a byte of it is read: one of
// gigabytes that costs the disk nothing would otherwise take their memory first.
TEST_F(PlatformFiles, AFilePastTheBoundIsRefusedBeforeItIsRead) {
    constexpr std::uint64_t kHuge = std::uint64_t{8} << 30;
    project.Write("huge.xml", "");
    project.Write("small.xml", "12345");
    const std::string huge = project.Path("huge.xml");
    // Growing a file with truncate leaves a hole instead of written data, so the 8,589,934,592
    // bytes take up next to no disk space.
    ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(kHuge)), 0);
    EXPECT_EQ(RegularFileBytes(huge), kHuge);
    EXPECT_EQ(RegularFileBytes(project.Path("")), std::nullopt) << "a folder is no file";
    std::ostringstream errors;
    {
        const OutputRedirect redirect(OutputChannel::Error, errors);
        EXPECT_EQ(ReadWholeFile(huge), std::nullopt);
        // The bound is inclusive: five bytes are refused at a bound of 4 and read at a bound of 5.
        // The accepted read adds no line to the captured errors.
        EXPECT_EQ(ReadWholeFile(project.Path("small.xml"), 4), std::nullopt);
        EXPECT_EQ(ReadWholeFile(project.Path("small.xml"), 5), "12345");
    }
    EXPECT_EQ(errors.str(), "file too large to hold in memory: " + huge + " (8589934592 bytes)\n" +
                                "file too large to hold in memory: " + project.Path("small.xml") + " (5 bytes)\n");
}

// IsFolder follows a symbolic link to its target, while IsFolderNotLink judges the entry itself,
// so the two differ only for "Link" here.
TEST_F(PlatformFiles, FolderItselfOrALinkToIt) {
    project.Write("Real/a.txt", "x");
    ASSERT_EQ(::symlink(project.Path("Real").c_str(), project.Path("Link").c_str()), 0);
    EXPECT_TRUE(IsFolderNotLink(project.Path("Real")));
    EXPECT_TRUE(IsFolder(project.Path("Link")));
    EXPECT_FALSE(IsFolderNotLink(project.Path("Link")));
    EXPECT_FALSE(IsFolderNotLink(project.Path("Real/a.txt")));
    EXPECT_FALSE(IsFolderNotLink(project.Path("missing")));
}

TEST(KnownFolders, ExecutableAndUserFolder) {
    const auto executable = ExecutablePath();
    ASSERT_TRUE(executable);
    EXPECT_NE(executable->find("tests_Platform"), std::string::npos);

    test::TempProject project;
    const char* previous = std::getenv("XDG_DATA_HOME");
    // The value is copied because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_DATA_HOME", project.Path("").c_str(), 1);
    const auto folder = UserPrefFolder("Tandrel", "mygame");
    // The environment is restored before the first assertion, which could leave the test early. A
    // variable that was not set is removed again instead of being set to an empty string.
    if (previous) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, project.Path("Tandrel/mygame/"));
    // Nothing in the test makes this folder, so the call has to create it along with its parent.
    EXPECT_TRUE(IsFolder(*folder));
}

}  // namespace
}  // namespace tdl::platform
