/*
 * Runs preLoad and releaseUnusedMemory as script lines and then looks at what the resource
 * managers hold. A first run may answer wait_threaded_fetch, so a helper repeats the line until
 * the answer changes. The results are read from a manager's printed pool, from the stream cache or
 * from the captured messages. The sound and the picture are written before the base fixture's
 * SetUp runs.
 */
#include <chrono>
#include <string>
#include <vector>

#include "88.Managers/ResourceMgrs/AudioMgr/AudioMgr.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"
#include "VarCommandTest.h"
#include "support/ImageFiles.h"
#include "support/SoundFiles.h"

namespace tdl::test {
namespace {

using R = CommandResult;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

// Resources fetched ahead of their use in play mode, where the loader reads them on its worker.
class PreLoadTest : public VarCommandTest {
protected:
    void SetUp() override {
        project.Write("Data/BGM/Theme.ogg", EncodeSound(SoundFileKind::ogg, 1, 22050, Sine(1, 22050, 2205, 440, 0.5f)));
        const std::vector<std::uint8_t> red{255, 0, 0, 255};
        project.Write("Data/Images/Icon.png", Png8(1, 1, 4, red));
        VarCommandTest::SetUp();
    }

    // Runs the line again, as the waiting parser does, until it stops asking to wait.
    R RunUntilFetched(const std::wstring& line) {
        R result = Run(line);
        // The cap of 100 rounds keeps an endless wait from hanging the run: the helper then
        // returns wait_threaded_fetch, and the caller's comparison fails.
        for (int i = 0; i < 100 && result == R::wait_threaded_fetch; ++i) {
            EXPECT_TRUE(CStreamLoadMgr::GetInstance().WaitUntilFetchIdle(std::chrono::seconds(60)));
            result = Run(line);
        }
        return result;
    }

    template <class Mgr>
    std::vector<std::wstring> PoolLines() {
        // Discards what was logged earlier, so that a name in an old message is not taken for a
        // pool entry.
        Messages();
        Mgr::GetInstance().printPool();
        return Messages();
    }
};

TEST_F(PreLoadTest, SoundIsFetchedInTheBackgroundAndPooled) {
    EXPECT_EQ(Run(L"preLoad /BGM/Theme.ogg"), R::wait_threaded_fetch);
    EXPECT_EQ(RunUntilFetched(L"preLoad /BGM/Theme.ogg"), R::success);
    // The listing shows the path in lower case, although the command and the file use capitals.
    EXPECT_THAT(PoolLines<CAudioMgr>(), Contains(HasSubstr(L"name:'/bgm/theme.ogg'")));
    EXPECT_EQ(Run(L"preLoad /BGM/Theme.ogg"), R::success) << "pooled: no second fetch";
}

// Kept forever, an image survives a plain release; `all` drops it once nothing holds it.
TEST_F(PreLoadTest, AForeverImageOutlivesAPlainRelease) {
    EXPECT_EQ(RunUntilFetched(L"preLoad /Images/Icon.png forever"), R::success);
    EXPECT_EQ(Run(L"releaseUnusedMemory"), R::success);
    EXPECT_THAT(PoolLines<CTextureMgr>(), Contains(HasSubstr(L"name:'/images/icon.png'")));
    EXPECT_EQ(Run(L"releaseUnusedMemory all"), R::success);
    EXPECT_THAT(PoolLines<CTextureMgr>(), Not(Contains(HasSubstr(L"/images/icon.png"))));
}

TEST_F(PreLoadTest, CacheLightKeepsOnlyTheFilesBytes) {
    EXPECT_EQ(RunUntilFetched(L"preLoad /Images/Icon.png cacheLight"), R::success);
    // The bytes are looked up in the stream loader, while the texture pool must not list the
    // picture.
    EXPECT_TRUE(CStreamLoadMgr::GetInstance().find_cached_stream(NFilepath(L"/images/icon.png")));
    EXPECT_THAT(PoolLines<CTextureMgr>(), Not(Contains(HasSubstr(L"/images/icon.png"))));
}

TEST_F(PreLoadTest, AMissingFileFailsWithTheLoadersMessage) {
    Messages();
    EXPECT_EQ(RunUntilFetched(L"preLoad /Images/None.png"), R::failed);
    EXPECT_THAT(Messages(), Contains(HasSubstr(L"'/images/none.png'")));
    EXPECT_EQ(RunUntilFetched(L"preLoad /Scripts/none.txt"), R::failed);
    EXPECT_THAT(Messages(), Contains(HasSubstr(L"'/scripts/none.txt'")));
}

}  // namespace
}  // namespace tdl::test
