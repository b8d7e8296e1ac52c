/*
 * Checks how the FFmpeg libraries load at run time and what reaches the error channel when they
 * cannot. Each test captures that channel in a string stream before constructing the library
 * object, then compares the whole text, so an extra line fails as surely as a missing one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <sstream>
#include <string>

#include "Platform/Debug/OutputChannel.h"
#include "Platform/Media/FfmpegLibrary.h"
#include "Platform/Media/Mpeg1Decoder.h"
#include "support/VideoFiles.h"

namespace tdl::platform {
namespace {

// The span borrows the string's storage, so the string must outlive it and stay unchanged
// meanwhile.
std::span<const std::uint8_t> BytesOf(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

TEST(FfmpegLibrary, TheInstalledLibrariesLoadWithoutAWord) {
    std::ostringstream errors;
    OutputRedirect redirect(OutputChannel::Error, errors);
    const FfmpegLibrary ffmpeg(FfmpegLibrary::InstalledNames());
    EXPECT_TRUE(ffmpeg.Loaded());
    EXPECT_EQ(errors.str(), "");
}

TEST(FfmpegLibrary, AMissingLibraryOrFunctionIsOneLineAndNoMovieOpens) {
    const FfmpegLibrary::Names installed = FfmpegLibrary::InstalledNames();
    const std::string movie = test::NumberedGreyFrames(3);
    const struct {
        const char* name;
        std::string formatLibrary;
        std::string error;
    } cases[] = {
        {"a library that is not there", "libtdl-absent.so.1",
         "mpeg-1 decoder: no movie can play: libtdl-absent.so.1: cannot open shared object file: No such file or "
         "directory\n"},
        {"a library without the functions", installed[FfmpegLibrary::Util],
         "mpeg-1 decoder: no movie can play: " + installed[FfmpegLibrary::Util] + " has no avio_alloc_context\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FfmpegLibrary::Names names = installed;
        // Only the Format entry changes. The second case puts the Util library there, a file that
        // opens but lacks avio_alloc_context, so the lookup fails instead of the opening.
        names[FfmpegLibrary::Format] = c.formatLibrary;
        std::ostringstream errors;
        OutputRedirect redirect(OutputChannel::Error, errors);
        const FfmpegLibrary ffmpeg(names);
        EXPECT_FALSE(ffmpeg.Loaded());
        EXPECT_FALSE(OpenMpeg1Decoder(BytesOf(movie), ffmpeg));
        // Compared after the open attempt too, so a refused movie must add no second line.
        EXPECT_EQ(errors.str(), c.error);
    }
}

}  // namespace
}  // namespace tdl::platform
