/*
 * Checks the way of a sound file from the project's data folder through the audio manager to a
 * decoded buffer: its sample format and level, the errors for bad files, pooling and memory
 * counts, and loop points. The tests write small generated files first and then load them through
 * Get(), which calls Engine() before it asks the manager. Log checks empty the log just before the
 * step they test, so that only its own lines are seen.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/ResourceMgrs/AudioMgr/AudioData.h"
#include "88.Managers/ResourceMgrs/AudioMgr/AudioMgr.h"
#include "88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.h"
#include "support/AudioTest.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::HasSubstr;

class AudioDataTest : public AudioTest {
protected:
    std::shared_ptr<AudioData> Get(const wchar_t* path, StreamLifetime lifetime = StreamLifetime::temporary) {
        Engine();
        return CAudioMgr::GetInstance().GetResource(NFilepath(path), lifetime);
    }
    // The sound of Data/SFX/<file>.
    std::shared_ptr<AudioData> GetSfx(const std::string& file) {
        const std::string path = "SFX/" + file;
        // Widens byte by byte, which is right for ASCII names only. The temporary string lives
        // until Get() returns, so the pointer stays valid during the call.
        return Get(std::wstring(path.begin(), path.end()).c_str());
    }
};

TEST_F(AudioDataTest, DecodersKeepTheSampleWidthTheEnginePlays) {
    const auto tone = Sine(2, kRate, 4410, 440.f, 0.5f);
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        int bits;
        int channels;
    };
    const Case cases[] = {
        {"8-bit wav stays 8-bit", "a.wav", Wav8(1, kRate, {0, 128, 255}), 8, 1},
        {"16-bit wav stays 16-bit", "b.wav", Wav16(2, kRate, {1, -1, 2, -2}), 16, 2},
        {"float wav stays float", "c.wav", EncodeSound(SoundFileKind::wavFloat, 2, kRate, tone), 32, 2},
        {"flac becomes 16-bit", "d.flac", EncodeSound(SoundFileKind::flac, 2, kRate, tone), 16, 2},
        {"ogg becomes 16-bit", "e.ogg", EncodeSound(SoundFileKind::ogg, 2, kRate, tone), 16, 2},
        {"mp3 becomes 16-bit", "f.mp3", EncodeSound(SoundFileKind::mp3, 1, kRate, Sine(1, kRate, 4410, 440.f, .5f)), 16,
         1},
    };
    // All files are written before the first load, since that load is what calls Engine().
    for (const Case& c : cases) project.Write(std::string("Data/SFX/") + c.file, c.bytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = GetSfx(c.file);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->buffer().Bits(), c.bits);
        EXPECT_EQ(data->buffer().Channels(), c.channels);
        EXPECT_EQ(data->getFrequency(), kRate);
        EXPECT_GT(data->getMemorySize(), 0u);
    }
}

// The loudest sample of decoded bytes of `bits` bits, from 0 to 1.
float Peak(const std::vector<std::uint8_t>& bytes, int bits) {
    float peak = 0.f;
    // Stops before an incomplete sample at the end; empty input gives a peak of 0.
    for (std::size_t at = 0; at + static_cast<std::size_t>(bits / 8) <= bytes.size();
         at += static_cast<std::size_t>(bits / 8)) {
        float value = 0.f;
        // Every width but 16 is read as a 32-bit float, so callers may pass only 16 or 32. With 8
        // the loop would step one byte but copy four, past the end of the data.
        if (bits == 16) {
            std::int16_t s = 0;
            // Copied instead of cast, because the bytes need not be aligned for the sample type.
            std::memcpy(&s, bytes.data() + at, sizeof s);
            value = static_cast<float>(s) / 32768.f;
        } else {
            std::memcpy(&value, bytes.data() + at, sizeof value);
        }
        peak = std::max(peak, std::fabs(value));
    }
    return peak;
}

// Every kind plays at the level it was recorded at, whole: compressed sounds are not raised
// to full scale, double precision WAV is not read as silence, and the extensible WAV layout
// loads like any WAV.
TEST_F(AudioDataTest, SoundsKeepTheLevelTheyWereRecordedAt) {
    constexpr int kFrames = 44100;
    constexpr float kLevel = .2f;
    const auto tone = Sine(2, kRate, kFrames, 440.f, kLevel);
    struct Case {
        const char* file;
        SoundFileKind kind;
        int bits;
    };
    const Case cases[] = {
        {"a.ogg", SoundFileKind::ogg, 16},       {"b.mp3", SoundFileKind::mp3, 16},
        {"c.flac", SoundFileKind::flac, 16},     {"d.wav", SoundFileKind::wavFloat, 32},
        {"e.wav", SoundFileKind::wavDouble, 32}, {"f.wav", SoundFileKind::wav16Extensible, 16},
    };
    for (const Case& c : cases) project.Write(std::string("Data/SFX/") + c.file, EncodeSound(c.kind, 2, kRate, tone));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto data = GetSfx(c.file);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->buffer().Bits(), c.bits);
        // Lossy encoders may pad or trim the ends, so 5 percent of 44100, or 2205 frames, is
        // allowed either way.
        EXPECT_NEAR(static_cast<double>(data->buffer().FrameCount()), kFrames, kFrames * .05);
        // A sound raised to full scale would peak near 1 and one read as silence near 0, both far
        // outside .2 plus or minus .02.
        EXPECT_NEAR(Peak(data->getBufferData(), c.bits), kLevel, .02f);
    }
}

TEST_F(AudioDataTest, BadFilesFailWithTheirCauseAndNothingIsPooled) {
    // The bytes are a valid WAV, so the load is refused for the extension alone. In the same way
    // wrong.ogg holds a WAV and fails because the extension picks the decoder.
    project.Write("Data/SFX/a.aac", Wav16(1, kRate, {1, 2}));
    project.Write("Data/SFX/noise.wav", "this is no sound file at all");
    project.Write("Data/SFX/wrong.ogg", Wav16(1, kRate, {1, 2}));
    project.Write("Data/SFX/three.wav", Wav16(3, kRate, {1, 2, 3}));
    Engine();
    struct Case {
        const char* name;
        const wchar_t* path;
        std::vector<std::wstring> logged;
        const wchar_t* decoder_line;  // what the decoder said on the error channel
    };
    // The log names files in lower case with a leading slash, so SFX/a.aac is expected as
    // /sfx/a.aac.
    const Case cases[] = {
        {"unknown extension",
         L"SFX/a.aac",
         {L"AudioData::loadFromStream. unsupported format: /sfx/a.aac",
          L"failed to load: '/sfx/a.aac': the format is not supported"},
         L""},
        {"no extension at all", L"SFX/aac", {L"failed to load: '/sfx/aac': the file is missing"}, L""},
        {"missing file",
         L"SFX/gone.wav",
         {L"failed to load: '/sfx/gone.wav': the file is missing"},
         L""},
        {"undecodable bytes",
         L"SFX/noise.wav",
         {L"failed to load: '/sfx/noise.wav': the file is corrupt"},
         L"audio decode failed: "},
        {"a file of another kind",
         L"SFX/wrong.ogg",
         {L"failed to load: '/sfx/wrong.ogg': the file is corrupt"},
         L"audio decode failed: the data is not of the file's kind"},
        {"three channels",
         L"SFX/three.wav",
         {L"failed to load: '/sfx/three.wav': the file is corrupt"},
         L"audio decode failed: 3 channels; only mono and stereo are played"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner->Log();
        EXPECT_EQ(Get(c.path), nullptr);
        const auto log = runner->Log();
        for (const auto& line : c.logged) EXPECT_THAT(log, Contains(line));
        // An empty text means that no decoder line is looked for; it does not check that there was
        // none.
        if (*c.decoder_line) {
            EXPECT_THAT(log, Contains(HasSubstr(c.decoder_line)));
        }
    }
    EXPECT_EQ(CAudioMgr::GetInstance().GetMemoryUsage(), 0u);
}

TEST_F(AudioDataTest, ThePoolSharesTemporaryLoadsOnlyAndCountsUploadedBytes) {
    project.Write("Data/SFX/a.wav", Wav16(2, kRate, std::vector<std::int16_t>(200, 7)));
    project.Write("Data/SFX/b.wav", Wav8(1, kRate, std::vector<std::uint8_t>(50, 1)));
    const auto first = Get(L"SFX/a.wav");
    EXPECT_EQ(Get(L"SFX/a.wav"), first);
    // Kept in a variable so that the second load cannot be given the freed address of the first
    // and compare equal by chance.
    const auto uncached = Get(L"SFX/b.wav", StreamLifetime::dont_cache);
    ASSERT_TRUE(uncached);
    EXPECT_NE(Get(L"SFX/b.wav", StreamLifetime::dont_cache), uncached);
    EXPECT_EQ(CAudioMgr::GetInstance().GetMemoryUsage(), 400u);
    // A copy decoded again for sample reading is not counted.
    EXPECT_EQ(first->getBufferData().size(), 400u);
    EXPECT_EQ(CAudioMgr::GetInstance().GetMemoryUsage(), 400u);
}

TEST_F(AudioDataTest, WithoutAReadyManagerNothingLoads) {
    project.Write("Data/SFX/a.wav", Wav16(1, kRate, {1, 2}));
    Engine();
    // The stream is fetched while the managers still stand, so the failure below comes from the
    // missing audio manager and not from the file.
    const auto stream = CStreamLoadMgr::GetInstance().get_stream(NFilepath(L"SFX/a.wav"), StreamLifetime::temporary,
                                                                 StreamDirectory::data);
    ASSERT_TRUE(stream);
    CAudioMgr::Destroy();
    AudioData data;
    EXPECT_FALSE(data.loadFromStream(stream));
    EXPECT_THAT(runner->Log(), Contains(L"audio manager not ready. cannot load audio"));
}

TEST_F(AudioDataTest, LoopPointsAreFramesOfTheFileClampedToIt) {
    // 44100 frames a second for 1500 ms is 44100 * 1500 / 1000 = 66150.
    EXPECT_EQ(AudioData::MsToFrames(44100, 1500), 66150);
    project.Write("Data/SFX/r.wav", Ramp(MsFrames(2000)));
    const auto data = Get(L"SFX/r.wav");
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->setLoopPoints(-500, 99999));  // clamped to the whole file
    runner->Log();
    // Both points lie within the 2000 ms file, but the start is after the end. Such a region is
    // refused and logged, not clamped or swapped.
    EXPECT_FALSE(data->setLoopPoints(1500, 1000));
    EXPECT_THAT(runner->Log(),
                Contains(L"AudioData::setLoopPoints. loop region refused: 1500 to 1000 ms (/sfx/r.wav)"));
}

}  // namespace
}  // namespace tdl::test
