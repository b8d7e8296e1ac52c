/*
 * Builds the built-in GL programs from a table that pairs each name with a build function, and
 * hands them out for drawing. Named requests go through loadShader, which checks the name against
 * the table, then looks in the map, then builds. The sprite-animation and glyph programs are also
 * held in members, so a draw skips the search by name. The sprite-animation variants and the glyph
 * batch program stay outside the map and are made when first asked for. Init checks the context
 * version before it builds anything.
 */
#include "88.Managers/ResourceMgrs/ShaderMgr/ShaderMgr.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <tuple>

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/Glyph/NShader_GlyphBatchImpl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/Glyph/NShader_GlyphImpl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteAnimation/NShader_SpriteAnimationImpl.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Debug/OutputChannel.h"
#include "Platform/Gl/FlatProgram.h"
#include "Platform/Gl/GlVersion.h"

namespace tdl {

namespace {

constexpr std::size_t kInitialBuckets = 8;
constexpr int kRequiredEsVersion = 300;

// `textureTransformed` decides first: when it is set, `textured` is not looked at. A failed build
// is logged here and comes back as an empty pointer.
std::shared_ptr<platform::gl::AbstractProgram> BuildFlat(bool textured, bool textureTransformed = false) {
    std::string error;
    auto program = textureTransformed ? platform::gl::FlatProgram::BuildTextureTransformed(error)
                                      : platform::gl::FlatProgram::Build(textured, error);
    if (!program) {
        LogOrPrint(fmt::format("the built-in flat program does not build: {}", error), LOG_ERROR);
        return {};
    }
    return std::make_shared<platform::gl::FlatProgram>(std::move(*program));
}

constexpr const wchar_t* kSpriteAnimationName = L"vn_NShader_SpriteAnimationImpl";
constexpr const wchar_t* kGlyphName = L"vn_NShader_GlyphImpl";

struct BuiltIn {
    const wchar_t* name;
    std::shared_ptr<platform::gl::AbstractProgram> (*build)();
};
// Init builds these in the order listed, and loadShader accepts no other names. The lambdas
// capture nothing, so they convert to plain function pointers and the table can be constexpr.
constexpr BuiltIn kBuiltIns[] = {
    {L"vn_magnum_flat3d", [] { return BuildFlat(false); }},
    {L"vn_magnum_FlatGL3D_tex", [] { return BuildFlat(true); }},
    {L"vn_magnum_FlatGL3D_tex_transform", [] { return BuildFlat(true, true); }},
    {kSpriteAnimationName,
     []() -> std::shared_ptr<platform::gl::AbstractProgram> {
         return std::make_shared<NShader_SpriteAnimationImpl>();
     }},
    {kGlyphName,
     []() -> std::shared_ptr<platform::gl::AbstractProgram> { return std::make_shared<NShader_GlyphImpl>(); }},
};

}  // namespace

CShaderMgr::CShaderMgr() {
    // At a load factor of 1, eight buckets hold the table's five names without a rehash.
    _programs.rehash(kInitialBuckets);
    _programs.max_load_factor(1.f);
}

// Defined here, where the batch program's type is complete: the header only declares it, and a
// unique_ptr needs the full type to delete its object.
CShaderMgr::~CShaderMgr() = default;

bool CShaderMgr::CanMakePrograms() { return Exists() && platform::gl::ContextEsVersion() >= kRequiredEsVersion; }

bool CShaderMgr::Init() {
    if (platform::gl::ContextEsVersion() < kRequiredEsVersion) {
        platform::OutputLine(platform::OutputChannel::Error)
            << "glsl required version" << kRequiredEsVersion << "is not supported";
        return false;
    }
    for (const auto& builtIn : kBuiltIns) {
        // Programs built before a failure stay in the map, so a second Init builds only the rest.
        if (!loadShader(builtIn.name)) return false;
    }
    // The loop has made the program with all stages; this makes the picture-only variant too, so
    // that no first draw has to wait for it.
    return SpriteAnimationProgram(NShader_SpriteAnimationImpl::Stages::pictureOnly) != nullptr;
}

std::shared_ptr<platform::gl::AbstractProgram> CShaderMgr::loadShader(const tstring& name) {
    const BuiltIn* builtIn = nullptr;
    for (const auto& candidate : kBuiltIns) {
        if (name == candidate.name) builtIn = &candidate;
    }
    const bool resource = builtIn != nullptr;
    TDL_CHECK(resource);
    // Without this return the null entry would be dereferenced at the build call.
    if (!resource) return {};
    if (auto found = _programs.find(name); found != _programs.end()) return found->second;
    auto program = builtIn->build();
    // A failed build is not stored, so the next request for the name tries again.
    if (!program) return {};
    // The map keeps one reference and the caller gets another to the same program.
    return _programs[name] = std::move(program);
}

NShader_SpriteAnimationImpl* CShaderMgr::SpriteAnimationProgram(NShader_SpriteAnimationImpl::Stages stages) {
    if (!_spriteAnimation) {
        // After Init this finds the program in the map; the member then shares it.
        _spriteAnimation = loadShaderAs<NShader_SpriteAnimationImpl>(kSpriteAnimationName);
        if (!_spriteAnimation) return nullptr;
    }
    if (stages == NShader_SpriteAnimationImpl::Stages::all) return _spriteAnimation.get();
    // `all` has returned above, so the index here is the value of a reduced set of stages. The
    // manager owns the variant, and callers get a plain pointer that lives no longer than the
    // manager.
    std::unique_ptr<NShader_SpriteAnimationImpl>& variant = _spriteAnimationVariants[static_cast<std::size_t>(stages)];
    if (!variant) variant = std::make_unique<NShader_SpriteAnimationImpl>(stages);
    return variant.get();
}

NShader_GlyphImpl* CShaderMgr::GlyphProgram() {
    if (!_glyph) _glyph = loadShaderAs<NShader_GlyphImpl>(kGlyphName);
    return _glyph.get();
}

NShader_GlyphBatchImpl* CShaderMgr::GlyphBatchProgram() {
    // This program has no name in the table, so Init does not build it: the first call does, and
    // needs a current GL context.
    if (!_glyphBatch) _glyphBatch = std::make_unique<NShader_GlyphBatchImpl>();
    return _glyphBatch.get();
}

}  // namespace tdl
