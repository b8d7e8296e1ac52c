/*
 * Checks which requests share one pooled texture, which decode the file again, what a release
 * drops, where files are looked up, and how textures described by script tokens are made or
 * refused. The tests write files into a temporary project, ask the manager through Get or Create,
 * and judge the result by pointer identity, expired weak pointers, pixel colours, byte counts and
 * the log. A bare Logged() call discards earlier messages so that the next one shows just the step
 * under test. The second fixture adds the command table and a script side on top of the first, for
 * the textures made from tokens.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "00.Core/CoreMgrScriptSide.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "TextureTestBase.h"
#include "support/ScopedSide.h"

namespace tdl {
namespace {

using CoreMath::Colour;

class TextureMgrTest : public test::TextureTestBase {
protected:
    void SetUp() override {
        TextureTestBase::SetUp();
        project.Write("Data/Images/a.png", test::Png8(2, 1, 3, {1, 1, 1, 2, 2, 2}));
        project.Write("Data/Images/b.png", test::Png8(1, 1, 3, {5, 5, 5}));
    }
    // The flag decides whether a pooled texture that nobody else holds is handed out again or
    // replaced by a new decode.
    static void SetGameplay(bool on) { CoreHelper::CoreVars().gameplaymode = on; }
};

TEST_F(TextureMgrTest, PlayModeSharesOnePooledTexture) {
    auto first = Get(L"/images/a.png");
    ASSERT_TRUE(first);
    // Dropping our reference leaves the pool as the sole owner, so the next request meets an entry
    // nobody uses.
    first.reset();
    auto again = Get(L"/images/a.png");
    // The pointer returned here dies with the statement and so does not add to the count checked
    // next.
    EXPECT_EQ(Get(L"/images/a.png"), again);
    EXPECT_EQ(again.use_count(), 2);  // the pool's and ours
}

TEST_F(TextureMgrTest, OutsidePlayModeAnUnusedTextureIsDecodedAgain) {
    SetGameplay(false);
    // A weak pointer does not count as a user, so when the second request comes the pool alone
    // holds the first decode.
    std::weak_ptr<Texture> first = Get(L"/images/a.png");
    auto second = Get(L"/images/a.png");
    ASSERT_TRUE(second);
    EXPECT_TRUE(first.expired());  // replaced in the pool by the new decode
    // One still held elsewhere is shared.
    EXPECT_EQ(Get(L"/images/a.png"), second);
}

TEST_F(TextureMgrTest, LifetimeTwoTakesTheTextureOutOfThePool) {
    auto pooled = Get(L"/images/a.png");
    // dont_cache still hands out the pooled texture but removes its entry. Since pooled stays
    // alive, its address cannot be reused, and a different pointer below proves a second decode.
    auto taken = Get(L"/images/a.png", StreamLifetime::dont_cache);
    EXPECT_EQ(taken, pooled);
    auto decodedAgain = Get(L"/images/a.png");
    EXPECT_NE(decodedAgain, pooled);
    // Never pooled when first asked with lifetime 2.
    auto unpooled = Get(L"/images/b.png", StreamLifetime::dont_cache);
    EXPECT_NE(Get(L"/images/b.png"), unpooled);
}

TEST_F(TextureMgrTest, ReleaseKeepsHeldAndPersistentEntries) {
    // The three entries differ just in lifetime and outside use: a.png is temporary and unheld,
    // b.png persistent and unheld, c.png temporary and held.
    std::weak_ptr<Texture> temporary = Get(L"/images/a.png");
    std::weak_ptr<Texture> persistent = Get(L"/images/b.png", StreamLifetime::persistent);
    project.Write("Data/Images/c.png", test::Png8(1, 1, 3, {1, 2, 3}));
    auto held = Get(L"/images/c.png");

    // With false, persistent entries are spared; with true they go as well. An entry with an
    // outside owner survives both calls, which the final request for c.png shows.
    Textures().ReleaseUnused(false);
    EXPECT_TRUE(temporary.expired());
    EXPECT_FALSE(persistent.expired());
    Textures().ReleaseUnused(true);
    EXPECT_TRUE(persistent.expired());
    EXPECT_EQ(Get(L"/images/c.png"), held);
}

TEST_F(TextureMgrTest, FilesAreFoundInAnyCaseWithPatchFirst) {
    project.Write("Data/Images/Mixed/Room.PNG", test::Png8(1, 1, 3, {10, 10, 10}));
    // The same picture name exists in both folders with different greys, 10 under Images and 99
    // under Patch, so the pixel read below tells which file was taken.
    project.Write("Data/Patch/IMAGES/mixed/ROOM.png", test::Png8(1, 1, 3, {99, 99, 99}));
    project.Write("Data/Images/Only/Here.Png", test::Png8(1, 1, 3, {7, 7, 7}));
    auto patched = Get(L"/images/mixed/room.png");
    ASSERT_TRUE(patched);
    EXPECT_EQ(patched->GetPixelColour({0, 0}), Colour(99, 99, 99, 255));
    auto mixed = Get(L"/images/only/here.png");
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->GetPixelColour({0, 0}), Colour(7, 7, 7, 255));
}

TEST_F(TextureMgrTest, SaveDataIsDecodedAtEveryRequest) {
    project.Write("SaveData/thumb.png", test::Png8(1, 1, 3, {1, 1, 1}), test::TempProject::Where::write);
    auto first = Get(L"/savedata/thumb.png");
    ASSERT_TRUE(first);
    // The file changes while first is still held. A shared texture would keep showing the old
    // colour 1, 1, 1.
    project.Write("SaveData/thumb.png", test::Png8(1, 1, 3, {2, 2, 2}), test::TempProject::Where::write);
    auto second = Get(L"/savedata/thumb.png");
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetPixelColour({0, 0}), Colour(2, 2, 2, 255));
}

TEST_F(TextureMgrTest, UndecodableFilesLogAndPoolNothing) {
    // A null file writes nothing, which leaves the path missing. The truncated case keeps 30 bytes
    // of a PNG whose signature and header chunk alone take 33, so the data starts like a picture
    // and then breaks off.
    const struct {
        const char* name;
        const char* file;
        std::string bytes;
        const wchar_t* path;
        const wchar_t* why;
    } cases[] = {
        {"Missing", nullptr, "", L"/images/none.png", L"the file is missing"},
        {"Text", "Data/Images/text.png", "not a picture", L"/images/text.png", L"the file is corrupt"},
        {"Truncated", "Data/Images/cut.png", test::Png8(2, 1, 3, {1, 1, 1, 2, 2, 2}).substr(0, 30), L"/images/cut.png",
         L"the file is corrupt"},
        {"Of another format", "Data/Images/pic.gif", "GIF89a", L"/images/pic.gif", L"the format is not supported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file) project.Write(c.file, c.bytes);
        Logged();
        EXPECT_FALSE(Get(c.path));
        EXPECT_THAT(Logged(), testing::HasSubstr(std::wstring(L"failed to load: '") + c.path + L"': " + c.why));
    }
    EXPECT_EQ(Textures().GetMemoryUsage(), 0u);
}

TEST_F(TextureMgrTest, SupportedExtensions) {
    // Extensions are listed without a dot and matched as exact strings: jpg is there, jpeg is not.
    const auto& extensions = Textures().GetSupportedExtensions();
    for (const wchar_t* known : {L"png", L"jpg", L"bmp", L"webp"}) EXPECT_TRUE(extensions.contains(known)) << known;
    for (const wchar_t* unknown : {L"jpeg", L"tga", L"gif"}) EXPECT_FALSE(extensions.contains(unknown)) << unknown;
}

TEST_F(TextureMgrTest, ReleasingUnusedTexturesJoinsTheEngineWideRelease) {
    // The returned pointer is dropped at once, so the entry is unused and the later release may
    // free it.
    Get(L"/images/a.png");
    // Texture memory is accounted in events queued for the core. The queue is therefore run after
    // the load and again after the release, before the totals are read.
    RunQueuedEvents();
    EXPECT_GT(Textures().GetMemoryUsage(), 0u);
    Release_UnusedResources(false);
    RunQueuedEvents();
    EXPECT_EQ(Textures().GetMemoryUsage(), 0u);
    EXPECT_EQ(GetLoadedResourceBytes(), 0u);
}

// With the command table, whose names tell the rectangle form, asked through the script
// side the core gives.
class CustomTextureTest : public TextureMgrTest {
protected:
    void SetUp() override {
        TextureMgrTest::SetUp();
        CCommandMgr::Create();
        CCommandMgr::GetInstance().BuildCommandTable();
        scriptSide.emplace(std::make_unique<CoreMgrScriptSide>());
    }
    // Undoes SetUp in reverse: the script side goes before the command table, and both go before
    // the core that the base fixture destroys.
    void TearDown() override {
        scriptSide.reset();
        CCommandMgr::Destroy();
        TextureMgrTest::TearDown();
    }

    // Optional, so that it can be made after the core exists and dropped before the core is
    // destroyed, instead of living as long as the fixture.
    std::optional<test::ScopedSide<ScriptSide>> scriptSide;

    // The texture is stored under the path, so a later Get with the same path returns it.
    std::shared_ptr<Texture> Create(const wchar_t* path, std::vector<tstring> tokens) {
        return Textures().CreateTdlCustomTexture(NFilepath(path), tokens, StreamLifetime::temporary);
    }
};

TEST_F(CustomTextureTest, RectanglesFillEveryPixelWithTheColour) {
    // Both rows describe one colour: hexadecimal FF is 255 and 80 is 128, so #FF000080 equals 255
    // 0 0 128.
    const struct {
        const char* name;
        std::vector<tstring> tokens;
    } cases[] = {
        {"DecimalChannels", {L"textureCreateRect", L"r", L"4", L"2", L"255", L"0", L"0", L"128"}},
        {"HexColour", {L"textureCreateRect", L"r", L"4", L"2", L"#FF000080"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = Textures().CreateTdlCustomTexture_rect(c.tokens);
        ASSERT_TRUE(texture);
        ASSERT_EQ(texture->getTextureSize(), CoreMath::Vector2<int>(4, 2));
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) EXPECT_EQ(texture->GetPixelColour({x, y}), Colour(255, 0, 0, 128));
        }
    }
}

TEST_F(CustomTextureTest, RectanglesThatCannotBeMadeAreRefusedWithTheReason) {
    // The messages quote the offending text: the width and height tokens joined by a blank, or an
    // empty colour when the tokens end after the size.
    const struct {
        const char* name;
        std::vector<tstring> tokens;
        const wchar_t* message;
    } cases[] = {
        {"WidthNotANumber",
         {L"textureCreateRect", L"r", L"w", L"2", L"#FF0000"},
         L"cannot create custom texture: 'r'. 'w 2' is no size: width and height are numbers of pixels\n"},
        {"NoColour",
         {L"textureCreateRect", L"r", L"4", L"2"},
         L"cannot create custom texture: 'r'. '' is no colour: write #rrggbb, #rrggbbaa or r g b [a] (numbers 0 to "
         L"255)\n"},
        {"ZeroWidth",
         {L"textureCreateRect", L"r", L"0", L"2", L"#FF0000"},
         L"cannot create custom texture: 'r'. texture size 0x2 is not positive\n"},
        {"NegativeHeight",
         {L"textureCreateRect", L"r", L"4", L"-2", L"#FF0000"},
         L"cannot create custom texture: 'r'. texture size 4x-2 is not positive\n"},
        {"Huge",
         {L"textureCreateRect", L"r", L"100000", L"100000", L"#FF0000"},
         L"cannot create custom texture: 'r'. texture size 100000x100000 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Logged();
        EXPECT_FALSE(Textures().CreateTdlCustomTexture_rect(c.tokens));
        const std::wstring logged = Logged();
        // rfind from position 0 succeeds just when the log begins with the message. That lets the
        // Huge row leave out the rest of its text.
        EXPECT_EQ(logged.rfind(c.message, 0), 0u) << logged;
    }
}

TEST_F(CustomTextureTest, ANameStillShownCannotBeMadeAgain) {
    const std::vector<tstring> tokens = {L"textureCreateRect", L"r", L"1", L"1", L"#00FF00"};
    auto shown = Create(L"/images/r", tokens);
    ASSERT_TRUE(shown);
    Logged();
    // The pool and shown each hold the texture, which makes the two usages in the message. The
    // refusal leaves the pooled texture in place, as the Get below shows.
    EXPECT_FALSE(Create(L"/images/r", tokens));
    EXPECT_EQ(Logged(), L"cannot create custom texture: '/images/r'. previous creation still in use. usages: 2\n");
    EXPECT_EQ(Get(L"/images/r"), shown);
    EXPECT_FALSE(Create(L"/images/s", {}));
}

TEST_F(CustomTextureTest, AReleasedCustomTextureIsMadeAgainFromTheSettings) {
    const std::vector<tstring> tokens = {L"textureCreateRect", L"r", L"2", L"1", L"#0000FF"};
    ASSERT_TRUE(Create(L"/images/r", tokens));
    // Nobody held the texture, so the release drops it. No file exists under this path either, so
    // Get has to build the texture from these tokens.
    Settings().customTextures.pushCurVal()[L"/images/r"] = tokens;
    Textures().ReleaseUnused(false);
    auto again = Get(L"/images/r");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetPixelColour({1, 0}), Colour(0, 0, 255, 255));
}

TEST_F(CustomTextureTest, ImageFormNeedsAnOffsetPairForEveryImage) {
    Logged();
    // Tokens count from 0: a.png is 0, b.png is 1 and the number is 2. The offset pair for b.png
    // would take 2 and 3, but the list ends at 2.
    EXPECT_FALSE(Create(L"/images/c", {L"a.png", L"b.png", L"10"}));
    EXPECT_EQ(Logged(), L"[CreateTdlCustomTexture] no valid offset for indices: 2 3\n");
    // A single image gets past the offset check and fails at loading instead. Its bare name is
    // looked up under /images/.
    EXPECT_FALSE(Create(L"/images/c", {L"missing.png"}));
    EXPECT_THAT(Logged(), testing::HasSubstr(L"failed to load: '/images/missing.png': the file is missing\n"));
}

}  // namespace
}  // namespace tdl
