#pragma once

#include <memory>
#include <vector>

#include "80.Obj/00/NObj.h"
#include "90.Utility/Math/Vector3.h"
#include "90.Utility/Math/Vector4.h"

namespace tdl {

// A set of coloured straight lines in the 3D scene, drawn outside play only while the
// core's axes-and-grid display is on and never in the application run mode. Not part of
// the scene tree: a story state's system slots hold it, alive at every line. Its GL
// program and meshes are made on the first draw.
class NLineSet : public NObj {
public:
    struct Line {
        CoreMath::Vector3<float> from;
        CoreMath::Vector3<float> to;
        CoreMath::Vector4 colour;  // 0 to 1
    };

    explicit NLineSet(std::vector<Line> lines);
    ~NLineSet() override;

    // Never trims the run state.
    void Update() override {}
    // Each line in order, placed by the camera's view-projection of its current mode.
    void Render() override;

    const std::vector<Line>& Lines() const { return _lines; }

private:
    struct GlResources;

    std::vector<Line> _lines;
    std::unique_ptr<GlResources> _gl;
    bool _glFailed = false;
};

}  // namespace tdl
