#pragma once

#include <string>

namespace tdl::test {

// What a test movie shows and plays, in the terms of ffmpeg's lavfi sources and filters.
struct VideoRecipe {
    // A video source graph, e.g. "color=c=0x808080:s=64x48:r=25:d=1"; empty for none.
    std::string video;
    // An audio source graph, e.g. "sine=frequency=441:sample_rate=44100:duration=1"; empty
    // for none.
    std::string audio;
};

// The bytes of an MPEG-1 program stream (MPEG-1 video at the best quality, MP2 audio at
// 44,100 Hz stereo) made by the `ffmpeg` program from the recipe. Empty, after a test
// failure naming the command, when ffmpeg is missing or refuses the recipe.
std::string MakeMpeg1(const VideoRecipe& recipe);

// `frames` frames of `width` × `height` at 25 pictures a second, frame k a flat grey of luma
// GreyLumaOf(k).
std::string NumberedGreyFrames(int frames, int width = 64, int height = 48);
// The luma frame k of NumberedGreyFrames shows.
int GreyLumaOf(int frame);
// The frame of NumberedGreyFrames whose luma is nearest `luma`.
int FrameOfGreyLuma(int luma);

}  // namespace tdl::test
