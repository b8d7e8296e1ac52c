/*
 * Builds glTF binary files in memory, most of them damaged on purpose, and checks what the
 * importer makes of them. Sound files must give meshes, materials, skins, textures and a scene.
 * Damage to the container or its buffers must give no model and a line on the error channel, while
 * damage to one item must give a model that lacks this item and holds the reason. Both kinds of
 * damage are tables of cases run through parameterized tests; the second table edits the same
 * one-triangle file each time, so its expected messages rest on that file's sizes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "Platform/Media/ModelImport.h"
#include "support/GlbBuilder.h"
#include "support/ImageFiles.h"
#include "support/LogCapture.h"

namespace tdl::platform {
namespace {

using nlohmann::json;
using test::GlbBuilder;

const std::vector<float> kTriangle{0, 0, 0, 1, 0, 0, 0, 1, 0};

// A file of one triangle mesh in one node, changed by `edit` before it is written.
std::string Triangle(const std::function<void(GlbBuilder&)>& edit) {
    // The triangle takes 3 positions of 12 bytes, 36 in all, in buffer view 0 and 3 indices of 4
    // bytes in view 1, which makes a buffer of 48 bytes. The expected messages quote these sizes,
    // so a change here changes them too.
    GlbBuilder glb;
    const int mesh = glb.AddMesh(kTriangle, {0, 1, 2});
    glb.SetScene({glb.AddNode({{"mesh", mesh}})});
    edit(glb);
    return glb.Build();
}

TEST(PlatformModelImport, ReadsACubeWithItsMaterialNormalsAndScene) {
    const auto model = ImportModel(test::CubeGlb(0.8f, 0.4f, 0.2f));
    ASSERT_TRUE(model);
    ASSERT_EQ(model->meshes.size(), 1u);
    const auto& mesh = model->meshes[0];
    EXPECT_TRUE(mesh.loaded);
    // Each of the 6 faces has 4 corners of its own, since corners shared between faces could not
    // keep separate normals: 6 * 4 = 24 vertices and 6 * 2 * 3 = 36 indices.
    EXPECT_EQ(mesh.positions.size(), 24u);
    EXPECT_EQ(mesh.normals.size(), 24u);
    ASSERT_TRUE(mesh.indices);
    EXPECT_EQ(mesh.indices->size(), 36u);
    EXPECT_EQ(mesh.material, 0);
    ASSERT_EQ(model->materials.size(), 1u);
    EXPECT_TRUE(model->materials[0].loaded);
    EXPECT_FLOAT_EQ(model->materials[0].diffuse.g, 0.4f);
    ASSERT_TRUE(model->scene);
    ASSERT_EQ(model->scene->meshInstances.size(), 1u);
    // A parent of -1 marks a root node.
    EXPECT_EQ(model->scene->parents[0], -1);
}

TEST(PlatformModelImport, MeshOfTwoPrimitivesGivesTwoRecordsAndInstances) {
    const auto model = ImportModel(Triangle([](GlbBuilder& glb) {
        auto& primitives = glb.Json()["meshes"][0]["primitives"];
        // The copy refers to the same accessors, so only the number of records differs. Each
        // primitive becomes a mesh record under the glTF mesh's name, and the single node gives
        // one instance for each record.
        primitives.push_back(primitives[0]);
        glb.Json()["meshes"][0]["name"] = "pair";
    }));
    ASSERT_TRUE(model);
    ASSERT_EQ(model->meshes.size(), 2u);
    EXPECT_EQ(model->meshes[1].name, "pair");
    ASSERT_EQ(model->scene->meshInstances.size(), 2u);
    EXPECT_EQ(model->scene->meshInstances[1].mesh, 1u);
}

TEST(PlatformModelImport, EmbeddedImagesDecodeAndTextureCoordinatesRunUp) {
    // 2x1 RGBA: red then green.
    const std::string png = test::Png8(2, 1, 4, {255, 0, 0, 255, 0, 255, 0, 255});
    GlbBuilder glb;
    const int mesh = glb.AddMesh(kTriangle);
    // The right side of an assignment runs first, so AddFloats has made its accessor before the
    // primitive is looked up.
    glb.Json()["meshes"].back()["primitives"][0]["attributes"]["TEXCOORD_0"] =
        glb.AddFloats({0, 0, 1, 0, 0, 0.25f}, "VEC2");
    glb.Json()["images"] = {{{"bufferView", glb.AddView(png)}, {"mimeType", "image/png"}}};
    glb.Json()["textures"] = {{{"source", 0}}};
    glb.SetScene({glb.AddNode({{"mesh", mesh}})});
    const auto model = ImportModel(glb.Build());
    ASSERT_TRUE(model);
    ASSERT_TRUE(model->textures[0].image);
    EXPECT_EQ(model->textures[0].image->Format(), PixelFormat::RGBA8);
    EXPECT_EQ(model->textures[0].image->Width(), 2);
    // glTF counts v downwards from the top of the image and the model counts it upwards, so v
    // becomes 1 - v: 0 gives 1 and 0.25 gives 0.75.
    EXPECT_FLOAT_EQ(model->meshes[0].texCoords[0].y, 1.0f);
    EXPECT_FLOAT_EQ(model->meshes[0].texCoords[2].y, 0.75f);
}

TEST(PlatformModelImport, SkinsGiveTheirJointsAndTheLargestCount) {
    GlbBuilder glb;
    std::vector<int> roots;
    // The skins below name nodes 0 to 7 as joints, so all eight must exist.
    for (int i = 0; i < 8; ++i) roots.push_back(glb.AddNode(json::object()));
    glb.Json()["skins"] = {{{"joints", {0, 1, 2}}}, {{"joints", {3, 4, 5, 6, 7}}}};
    glb.SetScene(roots);
    const auto model = ImportModel(glb.Build());
    ASSERT_TRUE(model);
    ASSERT_EQ(model->skins.size(), 2u);
    EXPECT_TRUE(model->skins[1].loaded);
    // The skin gives no inverse bind matrices, yet the list still has one entry for each of its 5
    // joints.
    EXPECT_EQ(model->skins[1].inverseBind.size(), 5u);
    EXPECT_EQ(model->MaxSkinJoints(), 5u);
}

// Files the importer refuses whole: nothing comes back and the error channel says why.
struct RefusedCase {
    const char* name;
    // A function and not the bytes, so that a file is built only when its test runs.
    std::function<std::string()> file;
    const char* error;
};

class PlatformModelImportRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(PlatformModelImportRefused, GivesNothingAndSaysWhy) {
    // The capture must exist before the import, or the error line would be missed.
    test::LogCapture log;
    EXPECT_FALSE(ImportModel(GetParam().file()));
    EXPECT_NE(log.ErrorChannel().find(GetParam().error), std::string::npos) << log.ErrorChannel();
}

const RefusedCase kRefused[] = {
    {"NotGlb", [] { return std::string("plain text, not a model"); }, "the data is not a glTF binary file"},
    {"Truncated",
     [] {
         auto glb = test::CubeGlb(1, 1, 1);
         // The header keeps the full length, which is now about twice the bytes that are there.
         return glb.substr(0, glb.size() / 2);
     },
     "the header gives"},
    {"ChunkLengthWrapsAround",
     [] {
         // A GLB starts with a 12-byte header. The first chunk follows with its length at byte 12,
         // its type at 16 and its data at 20.
         auto glb = GlbBuilder::Assemble("{}", "");
         // Added to the data offset in 32 bits this wraps around: 0xFFFFFFF0 + 20 = 4, which would
         // look like an end inside the file. The check has to hold without that sum wrapping.
         const std::uint32_t huge = 0xFFFFFFF0u;
         std::memcpy(glb.data() + 12, &huge, 4);
         return glb;
     },
     "runs past the end of the file"},
    {"SecondChunkPastEnd",
     [] {
         auto glb = test::CubeGlb(1, 1, 1);
         const std::uint32_t jsonLength = *reinterpret_cast<const std::uint32_t*>(glb.data() + 12);
         const std::uint32_t huge = 0x7FFFFFF0u;
         // The second chunk starts where the JSON data ends, at 20 + jsonLength, and its length
         // field comes first.
         std::memcpy(glb.data() + 20 + jsonLength, &huge, 4);
         return glb;
     },
     "runs past the end of the file"},
    {"BinaryChunkFirst",
     [] {
         auto glb = GlbBuilder::Assemble("{}", "");
         // Byte 16 is the first letter of the chunk type "JSON", so the type is no longer that of
         // a JSON chunk.
         glb[16] = 'B';
         return glb;
     },
     "does not start with a JSON chunk"},
    {"BrokenJson", [] { return GlbBuilder::Assemble("{\"asset\": {", ""); }, "the glTF content cannot be read"},
    {"BufferOutsideTheFile",
     [] {
         return GlbBuilder::Assemble(R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":4,"uri":"other.bin"}]})",
                                     "");
     },
     "File not found : other.bin"},
    {"BufferLongerThanTheBinaryChunk",
     [] { return GlbBuilder::Assemble(R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":64}]})", "abcd"); },
     "the glTF content cannot be read"},
};

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Files, PlatformModelImportRefused, testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// Files with one broken item: the model comes back with that item absent and its reason.
struct BrokenItemCase {
    const char* name;
    std::function<void(GlbBuilder&)> edit;
    // Reads the reason from the item that the edit broke, or gives "loaded" if the importer
    // accepted it, so that a failed comparison shows which of the two happened.
    std::function<std::string(const CpuModel&)> failure;
    const char* reason;
};

class PlatformModelImportBrokenItem : public testing::TestWithParam<BrokenItemCase> {};

TEST_P(PlatformModelImportBrokenItem, LeavesTheItemAbsentWithItsReason) {
    const auto model = ImportModel(Triangle(GetParam().edit));
    ASSERT_TRUE(model);
    EXPECT_EQ(GetParam().failure(*model), GetParam().reason);
}

std::string MeshFailure(const CpuModel& model) { return model.meshes[0].loaded ? "loaded" : model.meshes[0].failure; }
// The scene is optional as a whole, so its reason is kept on the model and not in the scene.
std::string SceneFailure(const CpuModel& model) { return model.scene ? "loaded" : model.sceneFailure; }
std::string SkinFailure(const CpuModel& model) { return model.skins[0].loaded ? "loaded" : model.skins[0].failure; }
std::string TextureFailure(const CpuModel& model) {
    return model.textures[0].image ? "loaded" : model.textures[0].failure;
}

// `png` with the four bytes `offset` bytes from the tag `tag` set to `value`, big-endian.
std::string Forged(std::string png, const char* tag, int offset, std::uint32_t value) {
    // The tag must occur in `png`. The sum is made in int because the offset may be negative: a
    // PNG chunk keeps its length in the 4 bytes before its tag, hence -4 for IDAT. After IHDR the
    // width is at 4 and the height at 8; setting both to 5000 declares 25000000 pixels without
    // storing them.
    const auto where = static_cast<std::size_t>(static_cast<int>(png.find(tag)) + offset);
    for (std::size_t i = 0; i < 4; ++i) png[where + i] = static_cast<char>(value >> (24 - 8 * i));
    return png;
}

// One RGB pixel of 8 bits is a format the importer takes, so the forged sizes are what makes the
// cases built on it fail.
const std::string kOnePixelPng = test::Png8(1, 1, 3, {1, 2, 3});

// The importer reaches the bytes from texture 0 through image 0 and its buffer view, so a failure
// at any of these steps shows up as the reason of texture 0.
void EmbedImage(GlbBuilder& glb, const std::string& bytes) {
    glb.Json()["images"] = {{{"bufferView", glb.AddView(bytes)}, {"mimeType", "image/png"}}};
    glb.Json()["textures"] = {{{"source", 0}}};
}

json& Primitive(GlbBuilder& glb) { return glb.Json()["meshes"][0]["primitives"][0]; }
json& PositionAccessor(GlbBuilder& glb) { return glb.Json()["accessors"][0]; }

// Each edit breaks one thing and leaves the rest valid, so that the expected reason is the one
// met. A byte offset of 8, for example, needs 8 + 36 = 44 bytes of a view that has 36.
const BrokenItemCase kBrokenItems[] = {
    {"IndexPastTheVertices",
     [](GlbBuilder& glb) {
         Primitive(glb)["indices"] = glb.AddUints({0, 1, 7}, "SCALAR");
     },
     MeshFailure, "index 7 is out of range for 3 vertices"},
    {"AccessorIdOutOfRange", [](GlbBuilder& glb) { Primitive(glb)["attributes"]["POSITION"] = 9; }, MeshFailure,
     "POSITION accessor 9 does not exist"},
    {"BufferViewIdOutOfRange", [](GlbBuilder& glb) { PositionAccessor(glb)["bufferView"] = 40; }, MeshFailure,
     "buffer view 40 does not exist"},
    {"CountInTheBillions", [](GlbBuilder& glb) { PositionAccessor(glb)["count"] = 4000000000u; }, MeshFailure,
     "POSITION accessor 0 of 4000000000 elements does not fit its buffer view of 36 bytes"},
    {"OffsetPastTheView", [](GlbBuilder& glb) { PositionAccessor(glb)["byteOffset"] = 8; }, MeshFailure,
     "POSITION accessor 0 of 3 elements does not fit its buffer view of 36 bytes"},
    {"ViewPastItsBuffer", [](GlbBuilder& glb) { glb.Json()["bufferViews"][0]["byteOffset"] = 1000; }, MeshFailure,
     "buffer view 0 of 36 bytes at 1000 runs past its buffer of 48 bytes"},
    {"NormalsOfTwoComponents",
     [](GlbBuilder& glb) {
         // Six floats as VEC2 are 3 elements, which matches the vertex count, so only the type is
         // wrong.
         Primitive(glb)["attributes"]["NORMAL"] = glb.AddFloats({0, 1, 0, 1, 0, 1}, "VEC2");
     },
     MeshFailure, "attribute NORMAL is not stored as its kind allows"},
    {"NormalsForFewerVertices",
     [](GlbBuilder& glb) {
         Primitive(glb)["attributes"]["NORMAL"] = glb.AddFloats({0, 0, 1}, "VEC3");
     },
     MeshFailure, "attribute NORMAL has 1 vertices, not 3"},
    {"NoPositions", [](GlbBuilder& glb) { Primitive(glb)["attributes"].erase("POSITION"); }, MeshFailure,
     "it has no positions"},
    {"JointPastTheLargestSkin",
     [](GlbBuilder& glb) {
         glb.Json()["skins"] = {{{"joints", {0}}}};
         // 5121 is glTF's unsigned byte. Each vertex has four joints and the third vertex names
         // joint 1, while a skin of one joint allows only 0. No node ties the mesh to the skin, so
         // the bound is the largest skin of the file.
         Primitive(glb)["attributes"]["JOINTS_0"] = glb.AddUints({0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, "VEC4", 5121);
     },
     MeshFailure, "joint 1 is out of range for skins of at most 1 joints"},
    {"ParentCycle",
     [](GlbBuilder& glb) {
         glb.Json()["nodes"].push_back({{"children", {0}}});
         // Node 0 is a root of the scene and also a child of its own child, node 1. The cycle is
         // reported as a second parent, and the import must come to an end.
         glb.Json()["nodes"][0]["children"] = {1};
     },
     SceneFailure, "node 0 has more than one parent"},
    {"NodeWithTwoParents",
     [](GlbBuilder& glb) {
         glb.Json()["nodes"].push_back({{"children", {0}}});
         glb.Json()["nodes"].push_back({{"children", {0}}});
         // Both new nodes must be roots, so that node 0 is reached once from each.
         glb.Json()["scenes"][0]["nodes"] = {1, 2};
     },
     SceneFailure, "node 0 has more than one parent"},
    {"ChildOutOfRange", [](GlbBuilder& glb) { glb.Json()["nodes"][0]["children"] = {5}; }, SceneFailure,
     "node 5 does not exist"},
    {"SkinJointOutOfRange",
     [](GlbBuilder& glb) {
         // Joint 0 exists and joint 3 does not, so one bad joint is enough to refuse the skin.
         glb.Json()["skins"] = {{{"joints", {0, 3}}}};
     },
     SkinFailure, "joint node 3 does not exist"},
    {"TooFewInverseBindMatrices",
     [](GlbBuilder& glb) {
         // Sixteen floats are a single matrix, and the skin has two joints.
         glb.Json()["skins"] = {
             {{"joints", {0, 0}}, {"inverseBindMatrices", glb.AddFloats(std::vector<float>(16), "MAT4")}}};
     },
     SkinFailure, "1 inverse bind matrices for 2 joints"},
    {"ImageOutsideTheFile",
     [](GlbBuilder& glb) {
         glb.Json()["images"] = {{{"uri", "face.png"}}};
         glb.Json()["textures"] = {{{"source", 0}}};
     },
     TextureFailure, "image 0 is outside the file"},
    {"ImageIdOutOfRange",
     [](GlbBuilder& glb) {
         // The texture names no sampler, which the message shows as -1; the missing image 3 is
         // what makes it fail.
         glb.Json()["textures"] = {{{"source", 3}}};
     },
     TextureFailure, "its image 3 or sampler -1 does not exist"},
    // Grey pictures arrive as RGB8 or RGBA8; 16-bit ones keep their depth.
    {"ImageNotRgbOrRgba",
     [](GlbBuilder& glb) {
         glb.Json()["images"] = {
             {{"bufferView", glb.AddView(test::Png16(1, 1, 3, {9, 9, 9}))}, {"mimeType", "image/png"}}};
         glb.Json()["textures"] = {{{"source", 0}}};
     },
     TextureFailure, "its image is RGB16, not RGB8 or RGBA8"},
    {"ImageChunkLongerThanTheFile",
     [](GlbBuilder& glb) { EmbedImage(glb, Forged(kOnePixelPng, "IDAT", -4, 0x7FFFFFF0u)); }, TextureFailure,
     "the embedded image cannot be decoded"},
    {"ImageOfTooManyPixels",
     [](GlbBuilder& glb) { EmbedImage(glb, Forged(Forged(kOnePixelPng, "IHDR", 4, 5000), "IHDR", 8, 5000)); },
     TextureFailure, "the embedded image of 25000000 pixels is larger than 16777216"},
    {"ImageViewPastItsBuffer",
     [](GlbBuilder& glb) {
         // The new view is number 2, after those of the positions and indices. Only the image uses
         // it, so the mesh is not affected.
         glb.Json()["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 4}, {"byteLength", 1u << 30}});
         glb.Json()["images"] = {{{"bufferView", 2}, {"mimeType", "image/png"}}};
         glb.Json()["textures"] = {{{"source", 0}}};
     },
     TextureFailure, "buffer view 2 of 1073741824 bytes at 4 runs past its buffer of 48 bytes"},
};

INSTANTIATE_TEST_SUITE_P(Files, PlatformModelImportBrokenItem, testing::ValuesIn(kBrokenItems),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlatformModelImport, OutsideReferencesAreNeverOpened) {
    test::LogCapture log;
    const auto model = ImportModel(Triangle([](GlbBuilder& glb) {
        // An absolute path to a file that exists on Unix systems, so an importer that followed it
        // would find something to read.
        glb.Json()["images"] = {{{"uri", "/etc/passwd"}}};
        glb.Json()["textures"] = {{{"source", 0}}};
    }));
    ASSERT_TRUE(model);
    EXPECT_FALSE(model->textures[0].image);
    // The refusal is a warning and not an error because the model itself still loads.
    EXPECT_NE(log.WarningChannel().find("Failed to load external 'uri' for image[0]"), std::string::npos);
}

}  // namespace
}  // namespace tdl::platform
