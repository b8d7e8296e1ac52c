#pragma once

#include <array>
#include <memory>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class CCubeBuffer;
class TextureCube;

// The skybox's state: a transform that turns the cube, a colour that tints it, tweens.
// No renderable: the render manager draws the skybox itself, before the sorted objects.
class sSkybox : public NState_Abstract {
public:
    sSkybox();
};

// The one cube of six images around the 3D scene, "vn_skybox", drawn behind everything.
class NSkybox : public StateObj<sSkybox> {
public:
    static constexpr const wchar_t* kName = L"vn_skybox";
    static constexpr std::size_t kFaces = 6;

    explicit NSkybox(const tstring& name);
    ~NSkybox() override;

    // A skybox of the six images (-Y, +Y, +Z, -Z, -X, +X, each under "Images/" unless it
    // names its folder); none when a face cannot be had (the cube map logs why).
    static std::shared_ptr<NSkybox> Create(const tstring& name, const std::array<tstring, kFaces>& faces);
    // The skybox a saved "obj" element describes; null, after a failed check, when it cannot
    // be made again.
    static std::shared_ptr<NSkybox> CreateFromData(const pugi::xml_node& obj_node);
    // Whether any skybox is alive in the process (in any run state): without one, nothing
    // needs to look for it.
    static bool AnyExists();

    void Update() override { UpdateState(); }
    // Draws the cube, making its buffer at the first call.
    void Render() override;
    // The six face paths as "filepath_0" to "filepath_5" of a "properties" element.
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;

private:
    // Counts its skybox among the living ones, copies included.
    struct Census {
        Census();
        Census(const Census&);
        Census& operator=(const Census&) = default;
        ~Census();
    };

    Census _census;
    std::shared_ptr<TextureCube> _cube;
    std::shared_ptr<CCubeBuffer> _buffer;
};

}  // namespace tdl
