#pragma once

#include <glm/vec2.hpp>
#include <string>

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/NShader_SpriteImpl.h"

namespace tdl {

struct ChromaKey;
struct VideoPlanes;

// A movie's picture from its Y, Cb and Cr planes, converted to RGB per fragment (BT.601,
// limited range), optionally keyed: fragments whose chroma, or a neighbour's, lies within
// the similarity of the key's are cut out, with a soft edge and spill suppression around
// them, or the chroma distance is shown in grey for tuning. GL thread only.
class Shader_VideoBuffer : public NShader_SpriteImpl {
public:
    static constexpr int kLumaUnit = 0;
    static constexpr int kCbUnit = 1;
    static constexpr int kCrUnit = 2;

    // A plain program only converts: the key's code costs a software rasteriser its time
    // on every fragment even when the key is off, so unkeyed pictures draw without it.
    enum class Keying { keyed, plain };

    explicit Shader_VideoBuffer(Keying keying = Keying::keyed);

    // Binds the planes and sends the key's settings (a plain program has none) for the
    // next draw.
    void SetPicture(const VideoPlanes& planes, const ChromaKey& key) const;

    // The key colour's chroma (Cb, Cr), full-range BT.601 as JPEG has it, channels 0..255.
    static glm::vec2 KeyChroma(float red, float green, float blue);
    static const std::string& FragmentSource(Keying keying = Keying::keyed);

private:
    Keying _keying;
    int _chromakeyUse;
    int _chromakeyDebug;
    int _videoSize;
    int _keyCC;
    int _similarity;
    int _smoothness;
    int _spill;
};

}  // namespace tdl
