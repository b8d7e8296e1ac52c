/*
 * Draws a list of coloured segments with one flat-colour GL program. The constructor only stores
 * the list; the first Render that passes the display, run mode and camera checks builds the
 * program and uploads all end points into one vertex buffer. Later frames reuse both and issue one
 * draw call per segment, because the colour is set when the program is put in use.
 */
#include "80.Obj/Axes/NLineSet.h"

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreVars.h"
#include "80.Obj/00/SceneSide.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Gl/Buffer.h"
#include "Platform/Gl/FlatProgram.h"
#include "Platform/Gl/VertexArray.h"

namespace tdl {

namespace {

constexpr int kVerticesPerLine = 2;
constexpr int kFloatsPerVertex = 3;
// The camera relationship that follows the camera's current mode.
constexpr int kCameraMode = 0;

// A single NaN or infinite element is enough to reject the matrix.
bool Finite(const CoreMath::Matrix4& matrix) {
    return std::all_of(matrix.Data().begin(), matrix.Data().end(), [](float v) { return std::isfinite(v); });
}

}  // namespace

struct NLineSet::GlResources {
    platform::gl::FlatProgram program;
    platform::gl::Buffer vertices;
    platform::gl::VertexArray mesh;
};

NLineSet::NLineSet(std::vector<Line> lines) : NObj(NType::axes, L"vn_axes"), _lines(std::move(lines)) {
    MakePermanent();
}

// Defaulted here, where GlResources is complete, because the unique_ptr must be able to delete it;
// the header only declares that type.
NLineSet::~NLineSet() = default;

void NLineSet::Render() {
    const CoreVars& core = CoreHelper::CoreVars();
    if (!core.displayAxesGrid || core.runMode == RunMode::application) return;
    if (_glFailed) return;
    const std::optional<CoreMath::Matrix4> viewProjection = SceneSide::Installed().ViewProjection(kCameraMode);
    if (!viewProjection) return;
    // A camera that cannot be projected (a zero scale) shows no lines.
    const CoreMath::Matrix4& matrix = *viewProjection;
    if (!Finite(matrix)) return;

    if (!_gl) {
        std::string error;
        std::optional<platform::gl::FlatProgram> program = platform::gl::FlatProgram::Build(false, error);
        if (!program) {
            LogOrPrint(fmt::format(L"axes and grid: the flat program cannot be built: {}", NHelper::utf8ToWide(error)),
                       LOG_ERROR);
            // Without this flag the build would be retried, and the error logged, on every frame.
            _glFailed = true;
            return;
        }
        std::vector<float> points;
        // Six floats go in per line, so 400 lines reserve 2400.
        points.reserve(_lines.size() * kVerticesPerLine * kFloatsPerVertex);
        for (const Line& line : _lines) {
            points.insert(points.end(), {line.from.x, line.from.y, line.from.z, line.to.x, line.to.y, line.to.z});
        }
        auto vertices = platform::gl::Buffer::Create();
        vertices.SetData(points.data(), points.size() * sizeof(float), platform::gl::Buffer::Usage::staticDraw);
        auto mesh = platform::gl::VertexArray::Create();
        mesh.SetFloatAttribute(platform::gl::FlatProgram::kPositionLocation, vertices, kFloatsPerVertex,
                               kFloatsPerVertex * static_cast<int>(sizeof(float)), 0);
        _gl = std::make_unique<GlResources>(GlResources{std::move(*program), std::move(vertices), std::move(mesh)});
    }

    const glm::mat4 transformation = glm::make_mat4(matrix.Data().data());
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        const CoreMath::Vector4& c = _lines[i].colour;
        _gl->program.Use(transformation, glm::vec4(c.x, c.y, c.z, c.w));
        _gl->mesh.Draw(platform::gl::VertexArray::Primitive::lines, static_cast<int>(i) * kVerticesPerLine,
                       kVerticesPerLine);
    }
}

}  // namespace tdl
