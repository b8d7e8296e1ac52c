/*
 * Makes small test movies by running ffmpeg on a temporary file and reading back its bytes.
 * NumberedGreyFrames codes the frame number as brightness, and FrameOfGreyLuma turns a decoded
 * luma back into that number, so a test can tell which frame it was shown. Both directions rest on
 * the same two constants.
 */
#include "support/VideoFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/ShellCommand.h"

namespace tdl::test {

namespace {

constexpr int kFirstLuma = 24;
constexpr int kLumaStep = 8;

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

std::string MakeMpeg1(const VideoRecipe& recipe) {
    static int counter = 0;
    // The process id and counter keep names apart, both between parallel test processes and
    // between calls.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("tdl-movie-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".mpg"))
                                 .string();
    std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y";
    if (!recipe.video.empty()) command += " -f lavfi -i " + ShellQuoted(recipe.video);
    if (!recipe.audio.empty()) command += " -f lavfi -i " + ShellQuoted(recipe.audio);
    if (!recipe.video.empty()) command += " -c:v mpeg1video -q:v 1 -pix_fmt yuv420p";
    if (!recipe.audio.empty()) command += " -c:a mp2 -ar 44100 -ac 2 -b:a 192k";
    // Sends ffmpeg's errors to the standard output, the only stream RunShellCommand collects for
    // the failure message.
    command += " -f mpeg " + ShellQuoted(path) + " 2>&1";
    const ShellRun run = RunShellCommand(command);
    std::string bytes = run.exitCode == 0 ? ReadWhole(path) : std::string();
    std::filesystem::remove(path);
    if (bytes.empty()) ADD_FAILURE() << "cannot make a test movie: " << command << "\n" << run.output;
    return bytes;
}

std::string NumberedGreyFrames(int frames, int width, int height) {
    std::ostringstream video;
    // N is ffmpeg's frame number from 0: frame 3 gets 24 + 8 * 3 = 48. Frame 28, at 248, is the
    // last that fits 8 bits.
    video << "color=c=black:s=" << width << "x" << height << ":r=25,format=yuv420p,geq=lum='" << kFirstLuma << "+"
          << kLumaStep << "*N':cb=128:cr=128,trim=end_frame=" << frames;
    return MakeMpeg1({video.str(), ""});
}

int GreyLumaOf(int frame) { return kFirstLuma + kLumaStep * frame; }

int FrameOfGreyLuma(int luma) {
    // Rounding forgives coding losses of up to 3 either way: 45 to 51 all give frame 3.
    return static_cast<int>(std::lround(static_cast<double>(luma - kFirstLuma) / kLumaStep));
}

}  // namespace tdl::test
