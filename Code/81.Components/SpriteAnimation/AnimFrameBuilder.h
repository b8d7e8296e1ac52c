#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "81.Components/SpriteAnimation/AnimFrame.h"
#include "81.Components/SpriteAnimation/AnimLoopType.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadTypes.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Math/Rect.h"
#include "90.Utility/Math/Vector2.h"

namespace tdl {

// Turns an animation definition into its frames: a list of images and times (kind 0), a
// range of numbered image files (kind 1) or the cells of one sprite sheet (kind 2). The
// parameters are outside input (script lines, saves): whatever they hold, a build ends, reads
// no parameter past the end and answers false with a log line when it cannot give frames.
class AnimFrameBuilder {
public:
    enum Kind : std::int32_t { kList = 0, kNumberedFiles = 1, kSheet = 2 };
    // No definition makes more frames than this.
    static constexpr std::size_t kMaxFrames = 10000;

    // Frame textures are kept in the frames unless the lifetime is `dont_cache`.
    explicit AnimFrameBuilder(StreamLifetime lifetime) : _lifetime(lifetime) {}

    // The loop type, the pass count and the frames of a definition of `kind`: the loop type
    // first, then an optional pass count ("x3"), then the kind's own parameters.
    bool Build(std::int32_t kind, NHelper::TokenView params);
    // Where the kind's own parameters start: after the pass count when there is one.
    static std::size_t StartIndex(NHelper::TokenView params);

    // The region of a sheet definition's first cell on a sheet of that pixel size; nothing,
    // logged, when the definition holds no usable cell.
    static std::optional<CoreMath::Rect<float>> FirstSheetCell(NHelper::TokenView params, std::size_t start,
                                                               CoreMath::Vector2<int> sheetSize);

    AnimLoopType anim_type = AnimLoopType::ONCE;
    std::optional<std::int32_t> pass_count;
    std::vector<AnimFrame> frames;
    std::int32_t transition_type = 1;

private:
    bool buildFramesFromList(NHelper::TokenView params, std::size_t start);
    bool buildFramesFromNumberedFiles(NHelper::TokenView params, std::size_t start);
    bool buildFramesFromSheet(NHelper::TokenView params, std::size_t start);
    // A frame of the image a script path names, its texture fetched unless frames keep none.
    bool PushImageFrame(const NFilepath& path, const tstring& duration, std::int32_t multiplier);

    StreamLifetime _lifetime;
};

}  // namespace tdl
