/*
 * Turns script lines into named animation definitions, and pauses or resumes the animations of
 * objects. A defining command checks its tokens, gets the images it needs ready and calls Define
 * last, so a line that ends early leaves an older definition of the name as it was. Getting an
 * image can yield a result of its own, which the handler returns at once instead of going on.
 * Pausing and playing share one helper that finds the targets and changes their sprite animation.
 */
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NObj.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "87.CmdHandlers/CmdHandlerEffects.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"
#include "88.Managers/TweenMgr/TweenHelper.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperFormat.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::NCommands {

namespace {

using ScriptShared::EvalText;

const tstring kImagesFolder = L"Images/";
constexpr int kNameToken = 1;
constexpr int kLoopTypeToken = 2;
constexpr int kRepeatToken = 3;

// Define stores the bare number in the cache entry, so readers of the entry depend on these
// values.
enum class AnimKind : std::int32_t { files = 0, generated = 1, sheet = 2 };

// The options that may end a defining command, removed from its tokens.
struct AnimOptions {
    std::vector<tstring> tokens;
    bool forever = false;
    bool cacheLight = false;
};

// Only the last token is looked at, first for cacheLight and then for forever, so their order
// matters. A line ending in `"forever" "cacheLight"` sets both; with the two swapped, only forever
// is taken off and cacheLight stays among the tokens.
AnimOptions RemoveOptions(const std::vector<tstring>& tokens) {
    AnimOptions options{tokens};
    if (!options.tokens.empty() && isCmdOption(options.tokens.back(), L"cacheLight")) {
        options.cacheLight = true;
        options.tokens.pop_back();
    }
    if (!options.tokens.empty() && isCmdOption(options.tokens.back(), L"forever")) {
        options.forever = true;
        options.tokens.pop_back();
    }
    return options;
}

StreamLifetime LifetimeOf(const AnimOptions& options) {
    return options.forever ? StreamLifetime::persistent : StreamLifetime::temporary;
}

// "x" followed by a number at token 3: the pass count.
int RepeatShift(const std::vector<tstring>& tokens) {
    // The result is an offset that callers add to the index of the later tokens, not the count
    // itself. `x3` gives 1; an image called `xmas` gives 0, because no number follows its x.
    const bool repeat = tokens.size() > kRepeatToken && tokens[kRepeatToken].starts_with(L'x') &&
                        NHelper::checkStringIsNumber(tokens[kRepeatToken].substr(1));
    return repeat ? 1 : 0;
}

NFilepath ImagePath(const tstring& name) { return NFilepath::CreateFromScriptPath(kImagesFolder, name); }

// A token that does not parse counts as 0. The index is not checked against the size, so callers
// first make sure that the token is there.
std::int64_t IntegerAt(const std::vector<tstring>& tokens, int index) {
    return NHelper::parseInt(tokens[static_cast<std::size_t>(index)]).value_or(0);
}

// No value means that the caller goes on; a value ends the command with that result. Lines of
// another parse type fetch nothing and go on at once, even without a texture manager.
std::optional<CommandResult> FetchForCommand(const ParseInfo& info, const tstring& image, StreamLifetime lifetime) {
    if (info.parse_type != ParseType::own_script) return std::nullopt;
    if (!CTextureMgr::Exists()) return CommandResult::failed;
    return CTextureMgr::GetInstance().TriggerFetchResource_IfNeeded(image, lifetime);
}

// The light form keeps only the files: fetched ahead for a script line, then out of the
// texture pool so that each frame's texture is taken when the frame shows.
std::optional<CommandResult> KeepFilesOnly(const ParseInfo& info, const std::vector<NFilepath>& paths,
                                           StreamLifetime lifetime) {
    if (info.parse_type == ParseType::own_script) {
        for (const NFilepath& path : paths) {
            // The first file that yields a result ends the command, so the files after it are not
            // requested in this call.
            if (auto result = CStreamLoadMgr::TriggerFetchResource_ForCommand(path, lifetime, StreamDirectory::data)) {
                return result;
            }
        }
    }
    // Reached only when no fetch ended the command, so the pool is not touched by a line that
    // stops early.
    if (CTextureMgr::Exists()) {
        for (const NFilepath& path : paths) CTextureMgr::GetInstance().Erase(path);
    }
    return std::nullopt;
}

// The frames a `forever` definition keeps in the pool past a release of unused resources.
bool KeepInPool(const std::vector<NFilepath>& paths, const char* function) {
    // Requesting a texture with the persistent lifetime is what keeps it. Without a manager each
    // path counts as a missing resource, while an empty list passes.
    for (const NFilepath& path : paths) {
        const auto resource =
            CTextureMgr::Exists() ? CTextureMgr::GetInstance().GetResource(path, StreamLifetime::persistent) : nullptr;
        if (!TDL_CHECK_AS_IN(resource != nullptr, "resource", function)) return false;
    }
    return true;
}

void Define(const tstring& name, AnimKind kind, std::vector<tstring> tokens, std::optional<bool> cacheLight) {
    SysVars::AnimResCache& cache = CoreHelper::SysVars().animResCache.pushCurVal();
    // Looking the name up this way reuses an existing entry, so a repeated definition overwrites
    // its kind and tokens.
    SysVars::AnimResInfo& entry = cache[EvalText(name)];
    entry.type = static_cast<std::int32_t>(kind);
    entry.tokens = std::move(tokens);
    // Without a value the entry's flag stays as it is; the sheet form, which has no such option,
    // passes none.
    if (cacheLight) entry.cacheLight = *cacheLight;
}

// The numbered names of a generated animation: the index walk from `first`, wrapping from
// past `end` to `start` once. `visit` sees each index and may end the walk with an answer.
struct IndexRange {
    std::int64_t start, end, first, last, step;

    bool Valid() const {
        // The step must be smaller than the number of indexes: from 1 to 8 it may be 1 to 7. Walk
        // relies on this, because it recognises a wrap by the index getting smaller. A step of 8
        // would lead from 1 past the end and back to 1, which is not smaller, and the walk could
        // go on forever. A range of one index is refused too, as no step fits it.
        return step > 0 && step < end - start + 1 && start <= end && start <= first && first <= end && start <= last &&
               last <= end;
    }

    // False for a walk that would wrap a second time.
    bool Walk(const std::function<bool(std::int64_t)>& visit) const {
        std::optional<std::int64_t> previous;
        int wraps = 0;
        for (std::int64_t h = first;; h += step) {
            if (h > end) h = start;
            const bool wrapped = previous && h < *previous;
            // In a range of 1 to 8, going from 8 to 7 by 5 visits 8, 1 and 6, then reaches 11 and
            // wraps to 1 again. That second wrap gives false, as the walk would otherwise keep
            // circling without passing `last`.
            if (wrapped && ++wraps > 1) return false;
            // With `first` up to `last`, the walk ends once it passes `last` or wraps. Otherwise
            // `last` counts only after the wrap: in a range of 1 to 8, going from 7 to 2 by 1
            // visits 7, 8, 1, 2 and stops at 3.
            if (first <= last ? (wrapped || h > last) : (wraps > 0 && h > last)) return true;
            // A walk ended by its visitor still returns true, so the visitor has to keep its
            // outcome in a variable outside.
            if (!visit(h)) return true;
            previous = h;
        }
    }
};

// Applies `change` to the sprite animation of every target that has one, in the state of
// the current line, with the frame index written after the targets (-1 without one).
CommandResult ChangeAnimations(const ParseInfo& info,
                               const std::function<void(CSpriteAnimationCtrl&, std::int32_t)>& change) {
    NHelper::TokenView tokens(info.tokens);
    const TweenHelper::TargetObjs targets = TweenHelper::getTargetObjs(tokens, false);
    const int frameToken = targets.index + 1;
    const std::int32_t frame = NHelper::checkTokensAreNumbers(tokens, {frameToken})
                                   ? ScriptShared::LeadingInteger(tokens[static_cast<std::size_t>(frameToken)])
                                   : -1;
    for (const auto& target : targets.objs) {
        // Tested on the plain state first, so that the state is requested with PUSH only for a
        // target that has something to change.
        if (!target->GetAbstractState().HasComponent<CSpriteAnimationCtrl>()) continue;
        change(target->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CSpriteAnimationCtrl>(), frame);
    }
    // Targets without a sprite animation are no error: the line succeeds even if nothing was
    // changed.
    return CommandResult::success;
}

}  // namespace

CommandResult Execute_animation(const ParseInfo& info) {
    if (!NHelper::checkTokensAreNumbers(info.tokens, {kLoopTypeToken})) return CommandResult::invalid_tokens;
    const AnimOptions options = RemoveOptions(info.tokens);
    const std::vector<tstring>& tokens = options.tokens;
    // The descriptor starts at the loop type; the name is left out because it becomes the key of
    // the entry.
    std::vector<tstring> descriptor{tokens[kLoopTypeToken]};
    const int shift = RepeatShift(tokens);
    if (shift) descriptor.push_back(tokens[kRepeatToken]);
    std::vector<NFilepath> files;
    const auto& custom = CoreHelper::SysVars().customTextures.getCurVal(true);
    // `n` counts from the first image, so even positions are images and odd ones durations,
    // whatever the shift. In `animation a 1 x2 p 100 q 100 500` the pairs start at token 4, and
    // 500 has n = 4: an image position, but the last token, hence the transition.
    for (std::size_t t = static_cast<std::size_t>(kRepeatToken + shift), n = 0; t < tokens.size(); ++t, ++n) {
        const bool imagePosition = n % 2 == 0;
        // A last image without a duration ends up here as well and is refused, unless its name is
        // a number.
        if (imagePosition && t + 1 == tokens.size()) {
            if (!NHelper::checkStringIsNumber(tokens[t])) return CommandResult::invalid_tokens;
            descriptor.push_back(tokens[t]);
        } else if (imagePosition) {
            const NFilepath path = ImagePath(tokens[t]);
            // Custom textures enter the descriptor but not `files`, so they are neither fetched
            // nor compared in size nor kept in the pool.
            if (!custom.contains(path.GetText())) files.push_back(path);
            descriptor.push_back(path.GetText());
        } else {
            // The duration is evaluated only to find out whether it can be; the text as written is
            // what gets stored.
            if (CVarParserMgr::GetInstance().EvalToNumber(tokens[t]).second) return CommandResult::failed;
            descriptor.push_back(tokens[t]);
        }
    }
    // The light form takes no textures here, so the frames' sizes are not compared for it.
    if (options.cacheLight) {
        if (auto result = KeepFilesOnly(info, files, LifetimeOf(options))) return *result;
    } else {
        // All files are fetched before the first size is read, so a fetch that ends the command
        // does so before any comparison.
        for (const NFilepath& path : files) {
            if (auto result = FetchForCommand(info, path.GetText(), LifetimeOf(options))) return *result;
        }
        // The first file sets the size that the others must match. With custom textures only,
        // there is nothing to compare and the line passes.
        std::optional<CoreMath::Vector2<int>> size;
        for (const NFilepath& path : files) {
            const auto texture = CTextureMgr::Exists()
                                     ? CTextureMgr::GetInstance().GetResource(path, StreamLifetime::temporary)
                                     : nullptr;
            if (!texture) return CommandResult::failed;
            if (!size) size = texture->getTextureSize();
            if (texture->getTextureSize() != *size) {
                LogOrPrint(L"animation textures are not of same size", LOG_ERROR);
                return CommandResult::failed;
            }
        }
        if (options.forever && !KeepInPool(files, "Execute_animation")) return CommandResult::failed;
    }
    Define(tokens[kNameToken], AnimKind::files, std::move(descriptor), options.cacheLight);
    return CommandResult::success;
}

CommandResult Execute_animationEx(const ParseInfo& info) {
    if (!NHelper::checkTokensAreNumbers(info.tokens, {kLoopTypeToken})) return CommandResult::invalid_tokens;
    const int s = RepeatShift(info.tokens);
    const int pattern = 3 + s;
    // With `x2` at token 3 the pattern is token 4 and the numbers are tokens 5 to 9. This check
    // must precede the IntegerAt calls below, which do not test whether their token exists.
    if (!NHelper::checkTokensAreNumbers(info.tokens,
                                        {pattern + 1, pattern + 2, pattern + 3, pattern + 4, pattern + 5})) {
        return CommandResult::invalid_tokens;
    }
    const AnimOptions options = RemoveOptions(info.tokens);
    const std::vector<tstring>& tokens = options.tokens;
    // The values fill start, end, first, last and step in the order of the struct's fields, so
    // reordering those would silently mix them up.
    const IndexRange range{IntegerAt(tokens, pattern + 1), IntegerAt(tokens, pattern + 2),
                           IntegerAt(tokens, pattern + 3), IntegerAt(tokens, pattern + 4),
                           IntegerAt(tokens, pattern + 5)};
    // A trial walk that accepts each index finds a second wrap before any image is requested.
    // Valid must come first, since it makes sure that the walk ends.
    if (!range.Valid() || !range.Walk([](std::int64_t) { return true; })) return CommandResult::invalid_tokens;
    const tstring& format = tokens[static_cast<std::size_t>(pattern)];
    const auto nameOf = [&](std::int64_t h) { return NHelper::formatWithNumber(format, static_cast<int>(h)); };

    std::optional<CommandResult> answer;
    if (options.cacheLight) {
        std::vector<NFilepath> paths;
        range.Walk([&](std::int64_t h) {
            paths.push_back(ImagePath(nameOf(h)));
            return true;
        });
        answer = KeepFilesOnly(info, paths, LifetimeOf(options));
    } else {
        range.Walk([&](std::int64_t h) {
            const tstring name = nameOf(h);
            answer = FetchForCommand(info, name, LifetimeOf(options));
            // Each frame is kept right after its own fetch. The first result or failure sets
            // `answer`, which stops the walk, so later frames are not requested.
            if (!answer && options.forever && !KeepInPool({ImagePath(name)}, "Execute_animationEx")) {
                answer = CommandResult::failed;
            }
            return !answer;
        });
    }
    if (answer) return *answer;
    // Stores the pattern and its numbers, not the names made from them, so a reader of the entry
    // has to generate the names again.
    Define(tokens[kNameToken], AnimKind::generated, {tokens.begin() + kLoopTypeToken, tokens.end()},
           options.cacheLight);
    return CommandResult::success;
}

CommandResult Execute_animationSheet(const ParseInfo& info) {
    if (!NHelper::checkTokensAreNumbers(info.tokens, {kLoopTypeToken})) return CommandResult::invalid_tokens;
    const int s = RepeatShift(info.tokens);
    // Without a pass count the image is token 3, the direction 8 and the transition 11; `x2` moves
    // each of them by one.
    const int image = 3 + s, direction = 8 + s, transition = 11 + s;
    const bool vertical = isTokenCmdOption(info.tokens, direction, L"vertical");
    if (!NHelper::checkTokensAreNumbers(info.tokens, {4 + s, 5 + s, 6 + s, 7 + s, 9 + s, 10 + s}) ||
        !(vertical || isTokenCmdOption(info.tokens, direction, L"horizontal")) ||
        (info.tokens.size() > static_cast<std::size_t>(transition) &&
         !NHelper::checkTokensAreNumbers(info.tokens, {transition}))) {
        return CommandResult::invalid_tokens;
    }
    const std::int64_t W = IntegerAt(info.tokens, 4 + s), H = IntegerAt(info.tokens, 5 + s);
    const std::int64_t C = IntegerAt(info.tokens, 6 + s), R = IntegerAt(info.tokens, 7 + s);
    const std::int64_t N = IntegerAt(info.tokens, 9 + s);
    const tstring sheet = EvalText(info.tokens[static_cast<std::size_t>(image)]);
    // Only a script's own line loads the sheet and compares its size; for other parse types the
    // definition is stored without that check.
    if (info.parse_type == ParseType::own_script) {
        if (auto result = FetchForCommand(info, sheet, StreamLifetime::temporary)) return *result;
        // The manager exists here, because FetchForCommand has already returned `failed` if it
        // does not.
        const auto texture = CTextureMgr::GetInstance().GetResource(ImagePath(sheet), StreamLifetime::temporary);
        if (!TDL_CHECK_AS_IN(texture != nullptr, "resource", "Execute_animationSheet")) return CommandResult::failed;
        const CoreMath::Vector2<int> size = texture->getTextureSize();
        // In 64 bits, so that no frame count passes the check by overflow.
        const bool fits = size.x >= W && size.y >= H &&
                          (vertical ? R >= 0 && H * (R + N) <= size.y : C >= 0 && (C + N) * W <= size.x);
        // A horizontal strip of 4 cells, each 64 wide, starting at column 2 needs (2 + 4) * 64 =
        // 384 pixels of width.
        if (!fits) {
            LogOrPrint(fmt::format(L"texture size: ({}, {}) smaller than defined parameters", size.x, size.y),
                       LOG_ERROR);
            return CommandResult::failed;
        }
    }
    // The image token is stored as written; its evaluated form served only the fetch and the size
    // check.
    Define(info.tokens[kNameToken], AnimKind::sheet, {info.tokens.begin() + kLoopTypeToken, info.tokens.end()},
           std::nullopt);
    return CommandResult::success;
}

CommandResult Execute_animationPause(const ParseInfo& info) {
    return ChangeAnimations(info, [](CSpriteAnimationCtrl& animation, std::int32_t frame) {
        animation._data.play_animation = false;
        // Without a frame on the line this is -1, which also replaces the index left by an earlier
        // pause.
        animation._data.pause_animation_at_idx = frame;
    });
}

CommandResult Execute_animationPlay(const ParseInfo& info) {
    return ChangeAnimations(info, [](CSpriteAnimationCtrl& animation, std::int32_t frame) {
        animation._data.play_animation = true;
        // The -1 of a line without a frame makes no jump, so the animation's index is left alone.
        if (frame >= 0) animation.UpdateAnimationToIdx(frame);
    });
}

}  // namespace tdl::NCommands
