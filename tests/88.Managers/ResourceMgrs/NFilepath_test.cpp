/*
 * Checks how loosely written path text is brought to one canonical form, and what follows from
 * that form: equality, hash, formatted output, emptiness and membership of a packed folder. Tables
 * of input and expected text run through a loop, with SCOPED_TRACE naming the row that fails. The
 * last two tests start from script arguments, where quotes, a default folder and {{ }} expressions
 * are resolved first.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include <fmt/xchar.h>

#include "00.Core/CoreMgrScriptSide.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "88.Managers/ResourceMgrs/00/NFilepath_format.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "support/LogCapture.h"
#include "support/ScopedSide.h"

namespace tdl {
namespace {

// Backslashes become slashes, A to Z are lowered, and a slash is put in front where the text has
// none. Nothing else is tidied: dots, double slashes and a trailing slash stay, so "a/b" and
// "a/./b" are different paths.
TEST(NFilepath, CanonicalForm) {
    struct Case {
        const char* name;
        const wchar_t* text;
        const wchar_t* canonical;
    } const cases[] = {
        {"BackslashesAndCase", L"Images\\Bg\\Room.PNG", L"/images/bg/room.png"},
        {"Empty", L"", L"/"},
        {"Slash", L"/", L"/"},
        {"Undefined", L"UNDEFINED", L"/undefined"},
        {"LeadingSlashKept", L"/Scripts/a.txt", L"/scripts/a.txt"},
        {"DoubleSlashKept", L"//a", L"//a"},
        {"DotsAndTrailingSlashKept", L"a/./b/../C/", L"/a/./b/../c/"},
        {"OnlyAsciiLowered", L"ÄBC", L"/Äbc"},
        {"LeadingBackslash", L"\\x", L"/x"},
    };
    test::LogCapture capture;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NFilepath(c.text).GetText(), c.canonical);
    }
    EXPECT_EQ(NFilepath().GetText(), L"/undefined");
    EXPECT_EQ(NFilepath(L"/images/bg.png").RelativeText(), L"images/bg.png");
    EXPECT_EQ(capture.DebuggerText(), L"") << "the invariant check never fires";
}

TEST(NFilepath, EqualPathsCompareAndHashAlike) {
    const NFilepath a(L"Images\\A.png");
    const NFilepath b(L"/images/a.png");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, NFilepath(L"/images/b.png"));
    // The lookup needs equal paths to hash equally too, so the hash has to follow the canonical
    // text and not what was written.
    const std::unordered_set<NFilepath> set{a};
    EXPECT_TRUE(set.contains(b));
    NFilepath copy = a;
    const NFilepath& itself = copy;
    copy = itself;
    EXPECT_EQ(copy, b);
}

TEST(NFilepath, FormatsAsItsCanonicalText) {
    // The capital Ä lies outside ASCII and is not lowered; the narrow format writes it as the two
    // UTF-8 bytes C3 84.
    const NFilepath path(L"Images\\\u00C4.PNG");
    EXPECT_EQ(fmt::format(L"load: '{}'", path), L"load: '/images/\u00C4.png'");
    EXPECT_EQ(fmt::format("load: '{}'", path), "load: '/images/\xC3\x84.png'");
}

TEST(NFilepath, Emptiness) {
    EXPECT_TRUE(NFilepath(L"").IsEmpty());
    EXPECT_TRUE(NFilepath(L"/").IsEmpty());
    EXPECT_FALSE(NFilepath().IsEmpty());
    EXPECT_FALSE(NFilepath(L"/a").IsEmpty());
}

TEST(NFilepath, PackedFolders) {
    struct Case {
        const wchar_t* text;
        bool packed;
    } const cases[] = {
        {L"/images/a.png", true},
        {L"/BGM/x.ogg", true},
        {L"/bgm", true},
        {L"Scripts\\main.txt", true},
        {L"plugins/p.txt", true},
        {L"/savedata/global0.xml", false},
        {L"/test_data/a.png", false},
        {L"/config/settings.xml", false},
        {L"/", false},
        {L"/imagesx/a.png", false},
        {L"/sub/images/a.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        // The static form gets the raw text, so it has to cope with capitals and backslashes and
        // agree with the member. The whole first folder name must match: "/bgm" passes,
        // "/imagesx/a.png" and "/sub/images/a.png" do not.
        EXPECT_EQ(NFilepath::IsInPackedFolder(c.text), c.packed);
        EXPECT_EQ(NFilepath(c.text).IsInPackedFolder(), c.packed);
    }
}

// A leading slash or backslash means from the top; otherwise the default folder goes in front
// unless the text already begins with it. That comparison minds capitals: "images/bg.png" with
// "Images/" gives "/images/images/bg.png". An unknown top folder is logged as written yet still
// gives a path, while text that is empty once its quotes are gone gives "/undefined".
TEST(NFilepath, ScriptPaths) {
    struct Case {
        const char* name;
        const wchar_t* defaultFolder;
        const wchar_t* script;
        const wchar_t* path;
        const wchar_t* logged;
    } const cases[] = {
        {"CompletedWithTheFolder", L"Images/", L"bg.png", L"/images/bg.png", L""},
        {"Quoted", L"Images/", L"\"bg.png\"", L"/images/bg.png", L""},
        {"StartsWithTheFolder", L"Images/", L"Images/bg.png", L"/images/bg.png", L""},
        {"FolderComparedAsWritten", L"Images/", L"images/bg.png", L"/images/images/bg.png", L""},
        {"FolderLaterInThePath", L"Images/", L"sub/Images/a.png", L"/images/sub/images/a.png", L""},
        {"Backslashes", L"Images/", L"sub\\a.png", L"/images/sub/a.png", L""},
        {"FromTheTop", L"Images/", L"/Images/bg.png", L"/images/bg.png", L""},
        {"FromTheTopBackslash", L"Images/", L"\\Maps\\town.json", L"/maps/town.json", L""},
        {"TestData", L"Images/", L"/test_data/x.png", L"/test_data/x.png", L""},
        {"SaveData", L"Scripts/", L"/SaveData/a.txt", L"/savedata/a.txt", L""},
        {"UnknownTopFolder", L"Images/", L"/Other/bg.png", L"/other/bg.png", L"invalid path:'/Other/bg.png'\n"},
        {"NoFolderFromTheTop", L"Images/", L"/bg.png", L"/bg.png", L"invalid path:'/bg.png'\n"},
        {"ShorterThanTheFolder", L"Scripts/", L"a", L"/scripts/a", L""},
        {"NoDefaultFolder", L"", L"a.txt", L"/a.txt", L""},
        {"ScriptsWithoutParser", L"Scripts/", L"a.txt", L"/scripts/a.txt", L""},
        {"OnlyQuotes", L"Images/", L"\"\"", L"/undefined", L"empty path\n"},
        {"Empty", L"Images/", L"", L"/undefined", L"empty path\n"},
    };
    test::LogCapture capture;
    CLogMgr::Create();
    CLogMgr::GetInstance().SetActive(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NFilepath::CreateFromScriptPath(c.defaultFolder, c.script).GetText(), c.path);
        CLogMgr::GetInstance().Flush();
        // Reading with true also has to empty the log, since the row after "/bg.png" expects no
        // text at all.
        EXPECT_EQ(CLogMgr::GetInstance().GetLogText(true), c.logged);
    }
    CLogMgr::Destroy();
}

// An expression that yields nothing does not make the path undefined: the folder alone remains,
// "/images/". Quotes inside the outer pair are removed too, early enough for "Images/a.png" to be
// seen as already starting with the folder.
TEST(NFilepath, ScriptPathExpressionsAreExpanded) {
    struct Case {
        const char* name;
        const wchar_t* script;
        const wchar_t* path;
    } const cases[] = {
        {"Expression", L"\"bg{{1+1}}.png\"", L"/images/bg2.png"},
        {"ExpandsToNothing", L"\"{{\\\"\\\"}}\"", L"/images/"},
        {"QuotedWithinTheQuotes", L"\"\\\"Images/a.png\\\"\"", L"/images/a.png"},
    };
    test::LogCapture capture;
    CVarParserMgr::Create();
    CoreMgrScriptSide expressions;
    const test::ScopedSide<ScriptSide> scoped(expressions);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NFilepath::CreateFromScriptPath(L"Images/", c.script).GetText(), c.path);
    }
    CVarParserMgr::Destroy();
}

}  // namespace
}  // namespace tdl
