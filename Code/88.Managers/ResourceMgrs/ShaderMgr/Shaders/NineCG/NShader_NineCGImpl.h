#pragma once

#include <glm/vec2.hpp>
#include <memory>

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/MaskStage/MaskLocations.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/NineCG/NineSliceUniforms.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/NShader_SpriteImpl.h"
#include "90.Utility/tstring.h"

namespace tdl {

// The nine-slice image: corners drawn as they are, edges and middle stretched or repeated
// between the cut lines; an object mask may clip it (local positions flipped vertically).
class NShader_NineCGImpl : public NShader_SpriteImpl {
public:
    static constexpr int kObjectUnit = 0;
    static constexpr int kMaskUnit = 1;

    // How the middle bands are filled.
    enum StretchType : int { kStretch = 0, kRepeat = 1, kRepeatToo = 2 };

    // Cut lines in texture coordinates, and where they fall on the drawn quad.
    struct Cuts {
        glm::vec2 xCutsU{0.f};
        glm::vec2 yCutsV{0.f};
        glm::vec2 xCutsUInExtended{0.f};
        glm::vec2 yCutsVInExtended{0.f};
        // Copies of the texture's middle band across the drawn middle band (repeat modes).
        glm::vec2 originalTimesInExtended{1.f};
    };

    NShader_NineCGImpl();
    // A program with the settings of a nine-slice image.
    static std::shared_ptr<NShader_NineCGImpl> Create(const NineSliceUniforms& uniforms);

    void bindTexture(const platform::gl::Texture2D& texture) const override;
    void SetStretchType(StretchType type) const;
    void SetCuts(const Cuts& cuts) const;
    const MaskLocations& Mask() const { return _mask; }

    static const std::string& FragmentSource();

    const tstring name = L"NShader_NineCGImpl";

private:
    int _stretchType;
    int _xCutsU;
    int _yCutsV;
    int _xCutsUInExtended;
    int _yCutsVInExtended;
    int _timesU;
    int _timesV;
    MaskLocations _mask;
};

}  // namespace tdl
