#pragma once

#include <array>
#include <memory>
#include <optional>

#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "90.Utility/tstring.h"
#include "Platform/Media/Image.h"

namespace tdl {

namespace platform::gl {
class CubeTexture;
}
class NStream;

// The cube map of a skybox: six face pictures from the project's images, kept decoded for
// the object's life and uploaded into one GL cube map at the first draw, and again whenever
// the default image quality flips. Not pooled: each skybox owns its own. Core thread only.
class TextureCube {
public:
    static constexpr std::size_t kFaces = 6;

    // A cube map of the six faces in the order loadFromFilepaths takes them; none when a
    // face cannot be had.
    static std::shared_ptr<TextureCube> Load(const std::array<tstring, kFaces>& faces);

    TextureCube();
    ~TextureCube();
    TextureCube(const TextureCube&) = delete;
    TextureCube& operator=(const TextureCube&) = delete;

    // The faces in the order -Y, +Y, +Z, -Z, -X, +X. False at the first face that cannot
    // be read or decoded, or whose size differs from the first face's; the faces loaded so
    // far stay.
    bool loadFromFilepaths(const tstring& negativeY, const tstring& positiveY, const tstring& positiveZ,
                           const tstring& negativeZ, const tstring& negativeX, const tstring& positiveX);
    // The cube map to bind; null unless all six faces loaded.
    platform::gl::CubeTexture* getTextureToRender();
    // The face paths in the order loadFromFilepaths took them.
    std::array<NFilepath, kFaces> GetFilepaths() const;

private:
    bool smooth = true;
    std::array<std::optional<platform::Image>, kFaces> images;
    std::array<std::shared_ptr<NStream>, kFaces> streams;
    std::shared_ptr<platform::gl::CubeTexture> texture;
    bool dirty = true;
    // Set by a load that succeeded: faces kept from a failed one are never uploaded.
    bool loaded = false;
};

}  // namespace tdl
