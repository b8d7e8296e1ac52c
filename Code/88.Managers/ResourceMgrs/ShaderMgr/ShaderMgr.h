#pragma once

#include <memory>
#include <unordered_map>

#include "90.Utility/Singleton/Singleton.h"
#include "90.Utility/tstring.h"

namespace tdl {

namespace platform::gl {
class FlatProgram;
}

// The GL programs render buffers share, built once on first request and cached for the
// manager's life. GL thread only.
class CShaderMgr : public CoreUtility::Singleton<CShaderMgr> {
public:
    CShaderMgr();
    virtual ~CShaderMgr();

    // The program of a built-in name ("vn_magnum_flat3d", "vn_magnum_FlatGL3D_tex"); empty,
    // after the failed check "resource", for any other name, and empty with an error when
    // the program does not build.
    std::shared_ptr<platform::gl::FlatProgram> loadShader(const tstring& name);

private:
    std::unordered_map<tstring, std::shared_ptr<platform::gl::FlatProgram>> _programs;
};

}  // namespace tdl
