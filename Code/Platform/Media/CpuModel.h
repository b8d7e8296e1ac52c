#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Media/Image.h"

namespace tdl::platform {

// A glTF binary model as plain CPU data, every index and range already checked against the
// file: an item that could not be read is absent and says why. Nothing here refers to GL, so
// the renderer and the walk-area builder read the same model.
struct CpuModel {
    // glTF primitive modes, numbered as the file numbers them.
    enum class Primitive : int { Points = 0, Lines, LineLoop, LineStrip, Triangles, TriangleStrip, TriangleFan };

    // GL enum values; the file's value where it gives one, else linear filtering and repeat.
    struct Sampler {
        int magFilter = 0x2601;
        int minFilter = 0x2703;
        int wrapS = 0x2901;
        int wrapT = 0x2901;
    };

    struct Texture {
        // False when the texture's own description is unusable (its image id is out of range).
        bool described = false;
        Sampler sampler;
        // Only 8-bit RGB and RGBA images, bottom row first; absent when missing, outside the
        // file, undecodable or of another format.
        std::optional<Image> image;
        std::string failure;
    };

    struct Material {
        std::string name;
        // False when the material cannot be used (a texture id out of range, a texture
        // coordinate set other than the first); the rest then holds no meaning.
        bool loaded = false;
        glm::vec4 diffuse{1.0f};
        std::optional<std::uint32_t> diffuseTexture;
        bool doubleSided = false;
    };

    // One primitive of a glTF mesh. Texture coordinates are turned so that v runs up, as
    // bottom-first images are sampled.
    struct Mesh {
        std::string name;
        // False when the primitive could not be read; `failure` says why.
        bool loaded = false;
        std::string failure;
        Primitive primitive = Primitive::Triangles;
        std::optional<std::int32_t> material;
        std::vector<glm::vec3> positions;
        std::vector<glm::vec3> normals;
        std::vector<glm::vec2> texCoords;
        // Joint and weight sets 0 and 1; a set is empty when the primitive has none.
        std::vector<glm::uvec4> joints[2];
        std::vector<glm::vec4> weights[2];
        std::optional<std::vector<std::uint32_t>> indices;
        // Attributes the renderer has no use for, by their names in the file.
        std::vector<std::string> customAttributes;

        // Joint influences per vertex of set 0 and set 1: 4 when the set is present, else 0.
        std::uint32_t JointCount(int set) const { return joints[set].empty() ? 0u : 4u; }
    };

    struct Skin {
        std::string name;
        bool loaded = false;
        std::string failure;
        std::vector<std::uint32_t> joints;   // node ids
        std::vector<glm::mat4> inverseBind;  // one per joint
    };

    struct Node {
        std::string name;
        // A node gives either its matrix or translation, rotation and scaling.
        std::optional<glm::mat4> matrix;
        glm::vec3 translation{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scaling{1.0f};
        std::optional<std::uint32_t> mesh;  // a valid glTF mesh id
        std::optional<std::uint32_t> skin;  // a valid skin id
    };

    // One drawn mesh instance of the default scene.
    struct MeshInstance {
        std::uint32_t node = 0;
        std::uint32_t mesh = 0;  // index into `meshes`
        std::int32_t material = -1;
    };

    struct Scene {
        std::string name;
        // The parent of every node, -1 for a root of the scene; nodes outside the scene are
        // absent. Indexed by node id.
        std::vector<std::optional<std::int32_t>> parents;
        std::vector<MeshInstance> meshInstances;
    };

    std::vector<Texture> textures;
    std::vector<Material> materials;
    std::vector<Mesh> meshes;
    std::vector<Skin> skins;
    std::vector<Node> nodes;
    // Absent when the file names no scene; `sceneFailure` is set when its hierarchy is broken.
    std::optional<Scene> scene;
    std::string sceneFailure;
    std::size_t animationCount = 0;

    // The largest joint count of one loaded skin.
    std::uint32_t MaxSkinJoints() const;
};

}  // namespace tdl::platform
