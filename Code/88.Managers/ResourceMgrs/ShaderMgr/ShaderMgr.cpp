#include "88.Managers/ResourceMgrs/ShaderMgr/ShaderMgr.h"

#include <fmt/format.h>

#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Gl/FlatProgram.h"

namespace tdl {

namespace {

constexpr std::size_t kInitialBuckets = 8;

struct BuiltIn {
    const wchar_t* name;
    bool textured;
};
constexpr BuiltIn kBuiltIns[] = {
    {L"vn_magnum_flat3d", false},
    {L"vn_magnum_FlatGL3D_tex", true},
};

}  // namespace

CShaderMgr::CShaderMgr() {
    _programs.rehash(kInitialBuckets);
    _programs.max_load_factor(1.f);
}

CShaderMgr::~CShaderMgr() = default;

std::shared_ptr<platform::gl::FlatProgram> CShaderMgr::loadShader(const tstring& name) {
    const BuiltIn* builtIn = nullptr;
    for (const auto& candidate : kBuiltIns) {
        if (name == candidate.name) builtIn = &candidate;
    }
    const bool resource = builtIn != nullptr;
    TDL_CHECK(resource);
    if (!resource) return {};
    if (auto found = _programs.find(name); found != _programs.end()) return found->second;
    std::string error;
    auto program = platform::gl::FlatProgram::Build(builtIn->textured, error);
    if (!program) {
        LogOrPrint(fmt::format("the built-in flat program does not build: {}", error), LOG_ERROR);
        return {};
    }
    return _programs[name] = std::make_shared<platform::gl::FlatProgram>(std::move(*program));
}

}  // namespace tdl
