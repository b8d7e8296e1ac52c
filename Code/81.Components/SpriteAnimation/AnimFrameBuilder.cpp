/*
 * Turns the text parameters of an animation into frames with picture, region and time text. Build
 * checks the kind, the number of parameters and the loop type before it calls the method for that
 * kind, which is why those methods index the required parameters without testing the size. List
 * and numbered-file frames are added through PushImageFrame, while the frames of a sheet share one
 * texture and differ in their region. A failed build can leave part of the frames behind, so the
 * returned bool decides whether the fields may be used.
 */
#include "81.Components/SpriteAnimation/AnimFrameBuilder.h"

#include <array>

#include "81.Components/SpriteAnimation/AnimationTime.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"
#include "89.Misc/HelperFormat.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl {

namespace {

constexpr const wchar_t* kImages = L"Images/";
// Parameters each kind reads after its start index (kind 0 reads what there is, the loop
// type at least).
constexpr std::array<std::size_t, 3> kParametersRead = {0, 7, 8};
constexpr float kMsPerSecond = 1000.f;
constexpr const wchar_t* kFps = L"fps";

constexpr std::size_t kLoopTypeAt = 0;
constexpr std::size_t kPassCountAt = 1;
constexpr wchar_t kPassMark = L'x';

// Whether the definition holds at least `count` parameters; logged when not.
bool HasParameters(NHelper::TokenView params, std::size_t count) {
    if (params.size() >= count) return true;
    LogOrPrint(fmt::format(L"too few animation parameters: {} given, {} read", params.size(), count), LOG_ERROR);
    return false;
}

// Numbered-file parameters after the start index.
enum NumberedAt : std::size_t { kPattern, kLow, kHigh, kFirst, kLast, kStep, kTime, kTransition };
// Sheet parameters after the start index.
enum SheetAt : std::size_t {
    kSheetImage,
    kCellWidth,
    kCellHeight,
    kColumn,
    kRow,
    kDirection,
    kCount,
    kSheetTime,
    kSheetTransition
};

// The index must lie inside the parameters; the callers check the count first. Text that looks
// like a number but does not parse as an int is reported the same way.
std::optional<int> IntegerAt(NHelper::TokenView params, std::size_t index) {
    const tstring& text = params[index];
    if (NHelper::checkStringIsNumber(text)) {
        if (const auto value = NHelper::parseInt(text)) return value;
    }
    LogOrPrint(fmt::format(L"animation parameter is not a number: '{}'", text), LOG_ERROR);
    return std::nullopt;
}

// The optional transition type at `index`, when it is there and a number.
void ReadTransitionType(NHelper::TokenView params, std::size_t index, std::int32_t& type) {
    // Other text is no error: the type then keeps its value, which is 1 after the reset in Build.
    if (index < params.size() && NHelper::checkStringIsNumber(params[index])) {
        type = NHelper::parseInt(params[index]).value_or(type);
    }
}

// Exactly 10000 frames still pass; 10001 are refused.
bool TooManyFrames(std::size_t count) {
    if (count <= AnimFrameBuilder::kMaxFrames) return false;
    LogOrPrint(fmt::format(L"animation has too many frames: {} (at most {})", count, AnimFrameBuilder::kMaxFrames),
               LOG_ERROR);
    return true;
}

std::shared_ptr<Texture> PooledTexture(const NFilepath& path) {
    auto found = CTextureMgr::PooledResource(path, StreamLifetime::temporary);
    if (!found) LogOrPrint(fmt::format(L"animation texture does not exist: {}", path.GetText()), LOG_ERROR);
    return found;
}

// The time of numbered files: an expression, or frames per second ("12fps") turned into
// the milliseconds of one frame.
std::optional<tstring> FrameTimeText(const tstring& text) {
    // The quotes are removed only to find the suffix; text without it goes back unchanged, quotes
    // included, for the evaluator.
    const tstring unquoted = NHelper::removeQuotes(text);
    if (!NHelper::strContainsStrAtEnd(unquoted, kFps)) return text;
    const tstring rate = unquoted.substr(0, unquoted.size() - tstring(kFps).size());
    const auto perSecond = NHelper::checkStringIsNumber(rate) ? NHelper::parseFloat(rate) : std::nullopt;
    if (!perSecond) {
        LogOrPrint(fmt::format(L"{} is not a valid duration token", text), LOG_ERROR);
        return std::nullopt;
    }
    // "12fps" gives 1000 / 12, the text "83.333333". It stays text because a frame's time is
    // evaluated anew whenever the frame starts.
    return fmt::format(L"{:f}", kMsPerSecond / *perSecond);
}

}  // namespace

// "x3" in second place moves the start to 2. A name such as "xmas.png" stays an image, since the
// rest after the x is not a number, and the start is 1.
std::size_t AnimFrameBuilder::StartIndex(NHelper::TokenView params) {
    const bool passCount = params.size() > kPassCountAt && params[kPassCountAt].starts_with(kPassMark) &&
                           NHelper::checkStringIsNumber(params[kPassCountAt].substr(1));
    return passCount ? kPassCountAt + 1 : kPassCountAt;
}

bool AnimFrameBuilder::Build(std::int32_t kind, NHelper::TokenView params) {
    frames.clear();
    transition_type = 1;
    // Must come before the count check, which uses the kind as an index into kParametersRead.
    if (kind < kList || kind > kSheet) {
        LogOrPrint(fmt::format(L"unknown animation kind: {}", kind), LOG_ERROR);
        return false;
    }
    const std::size_t start = StartIndex(params);
    // Numbered files with a pass count start at 2 and read 7 more, so they need at least 9
    // parameters.
    if (!HasParameters(params, start + kParametersRead[static_cast<std::size_t>(kind)])) return false;
    const auto loopType = IntegerAt(params, kLoopTypeAt);
    if (!loopType) return false;
    if (*loopType < static_cast<int>(AnimLoopType::ONCE) ||
        *loopType > static_cast<int>(AnimLoopType::REPEAT_BACK_AND_FORTH)) {
        LogOrPrint(fmt::format(L"invalid animation loop type: {}", *loopType), LOG_ERROR);
        return false;
    }
    anim_type = static_cast<AnimLoopType>(*loopType);
    // Cleared first, so a builder used again keeps no count from an earlier definition. A count
    // too large for an int stays empty, as if none were given.
    pass_count.reset();
    if (start > kPassCountAt) pass_count = NHelper::parseInt(params[kPassCountAt].substr(1));
    switch (kind) {
        case kList: return buildFramesFromList(params, start);
        case kNumberedFiles: return buildFramesFromNumberedFiles(params, start);
        default: return buildFramesFromSheet(params, start);
    }
}

// Images stand at even offsets from the start and their times at odd ones; a single number left
// over at the end is the transition type. So "a.png", "100", "b.png", "200", "2" makes two frames
// and sets the type to 2.
bool AnimFrameBuilder::buildFramesFromList(NHelper::TokenView params, std::size_t start) {
    for (std::size_t i = start; i < params.size(); ++i) {
        if ((i - start) % 2 == 1) {
            if (!AnimationTime::EvaluateValid(params[i])) return false;
            // A frame is there, because the image one place earlier was either added or ended the
            // build.
            frames.back().duration_text = params[i];
        } else if (i + 1 == params.size()) {
            if (!NHelper::checkStringIsNumber(params[i])) {
                LogOrPrint(fmt::format(L"animation image without a time: '{}'", params[i]), LOG_ERROR);
                return false;
            }
            ReadTransitionType(params, i, transition_type);
        } else if (!PushImageFrame(NFilepath::CreateFromScriptPath(kImages, params[i]), {}, 1)) {
            return false;
        }
    }
    return true;
}

bool AnimFrameBuilder::buildFramesFromNumberedFiles(NHelper::TokenView params, std::size_t start) {
    const auto time = FrameTimeText(params[start + kTime]);
    if (!time) return false;
    std::array<int, 5> numbers{};
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        // Reads five parameters in a row, so kLow to kStep must stay next to each other in this
        // order in NumberedAt.
        const auto value = IntegerAt(params, start + kLow + k);
        if (!value) return false;
        numbers[k] = *value;
    }
    const auto [low, high, first, last, step] = numbers;
    if (!AnimationTime::EvaluateValid(*time)) return false;
    ReadTransitionType(params, start + kTransition, transition_type);
    if (!(low <= high && low <= first && first <= high && low <= last && last <= high)) {
        LogOrPrint(fmt::format(L"invalid animation range: low {}, high {}, first {}, last {}", low, high, first, last),
                   LOG_ERROR);
        return false;
    }
    if (step < 1) {
        LogOrPrint(fmt::format(L"invalid animation step: {}", step), LOG_ERROR);
        return false;
    }
    // The numbers run from first up, past high back to low, and on to last. Passing high a
    // second time ends the run whatever last is, so every step ends.
    constexpr int kWrapsAllowed = 1;
    const tstring& pattern = params[start + kPattern];
    int wraps = 0;
    // The index is 64 bits wide so that adding the step near the largest int cannot overflow.
    for (std::int64_t idx = first;; idx += step) {
        if (idx > high) {
            idx = low;
            if (++wraps > kWrapsAllowed) break;
        }
        // With low 1, high 5, first 4, last 2 and step 1 the frames are 4, 5, 1, 2: 6 wraps to 1,
        // and 3 is past last. When first is not above last, a wrap ends the run at once.
        if (first <= last ? (wraps > 0 || idx > last) : (wraps > 0 && idx > last)) break;
        const tstring name = NHelper::formatWithNumber(pattern, static_cast<int>(idx));
        // The step is also the time multiplier, so a run that leaves out numbers keeps its total
        // pace: step 2 at 50 ms shows each frame for 100 ms.
        if (!PushImageFrame(NFilepath::CreateFromScriptPath(kImages, name), *time, step)) return false;
    }
    return true;
}

bool AnimFrameBuilder::buildFramesFromSheet(NHelper::TokenView params, std::size_t start) {
    ReadTransitionType(params, start + kSheetTransition, transition_type);
    const auto count = IntegerAt(params, start + kCount);
    // A negative count is treated as 0 for the limit. It then makes no frames, and the build still
    // succeeds without evaluating the time.
    if (!count || TooManyFrames(static_cast<std::size_t>(std::max(*count, 0)))) return false;
    const NFilepath path = NFilepath::CreateFromScriptPath(kImages, params[start + kSheetImage]);
    const auto sheet = PooledTexture(path);
    if (!sheet) return false;
    const auto cell = FirstSheetCell(params, start, sheet->getTextureSize());
    if (!cell) return false;
    const bool horizontal =
        ScriptSide::Installed().IsTokenCmdOption(params, static_cast<int>(start + kDirection), L"horizontal");
    const tstring& time = params[start + kSheetTime];
    if (*count > 0 && !AnimationTime::EvaluateValid(time)) return false;
    CoreMath::Rect<float> region = *cell;
    // The cells run in one direction only and do not turn into the next row or column at the
    // sheet's edge. Going down lowers top, because texture coordinates grow upwards.
    for (int i = 0; i < *count; ++i) {
        frames.push_back(AnimFrame{path, sheet, region, time, 1});
        if (horizontal) {
            region.left += region.width;
        } else {
            region.top -= region.height;
        }
    }
    return true;
}

std::optional<CoreMath::Rect<float>> AnimFrameBuilder::FirstSheetCell(NHelper::TokenView params, std::size_t start,
                                                                      CoreMath::Vector2<int> sheetSize) {
    // Checked here too, because this method is public and can be called without Build.
    if (!HasParameters(params, start + kRow + 1)) return std::nullopt;
    std::array<int, 4> numbers{};
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        const auto value = IntegerAt(params, start + kCellWidth + k);
        if (!value) return std::nullopt;
        numbers[k] = *value;
    }
    const auto [cellWidth, cellHeight, column, row] = numbers;
    if (cellWidth < 1 || cellHeight < 1) {
        LogOrPrint(fmt::format(L"invalid animation cell size: ({},{})", cellWidth, cellHeight), LOG_ERROR);
        return std::nullopt;
    }
    // A 512 by 256 sheet with 128 by 64 cells gives u = 0.25 and v = 0.25; column 1, row 0 then
    // has left 0.25 and top 0.75. Dividing as floats keeps the fraction when the sheet is no
    // multiple of the cell.
    const float u = 1.f / (static_cast<float>(sheetSize.x) / static_cast<float>(cellWidth));
    const float v = 1.f / (static_cast<float>(sheetSize.y) / static_cast<float>(cellHeight));
    // Rows count from the top, texture coordinates from the bottom.
    return CoreMath::Rect<float>(static_cast<float>(column) * u, 1.f - static_cast<float>(row + 1) * v, u, v);
}

bool AnimFrameBuilder::PushImageFrame(const NFilepath& path, const tstring& duration, std::int32_t multiplier) {
    AnimFrame frame{path, nullptr, CoreMath::Rect<float>(0, 0, 1, 1), duration, multiplier};
    if (TooManyFrames(frames.size() + 1)) return false;
    // With dont_cache nothing is fetched here, so a missing image shows up only when the frame is
    // loaded for display.
    if (_lifetime != StreamLifetime::dont_cache) {
        frame.texture_cached = PooledTexture(path);
        if (!frame.texture_cached) return false;
    }
    frames.push_back(std::move(frame));
    return true;
}

}  // namespace tdl
