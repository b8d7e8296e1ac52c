/*
 * Turns NPhong flag values into text, for a single flag or for a whole set. A single value is
 * looked up directly among the names, while a set is taken apart flag by flag in a fixed order and
 * joined with `|`.
 */
#include <array>

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/Phong/NPhong.h"
#include "90.Utility/Enum/EnumText.h"

namespace tdl {
namespace {

constexpr std::string_view kFlagType = "Shaders::NPhong::Flag";

// Listed in the order a set prints them: a flag that contains another comes first, so that
// the bits it shares are printed once.
constexpr std::array<EnumName, 11> kSetOrder{{
    {NPhong::AmbientTexture, "AmbientTexture"},
    {NPhong::DiffuseTexture, "DiffuseTexture"},
    {NPhong::SpecularTexture, "SpecularTexture"},
    {NPhong::NormalTexture, "NormalTexture"},
    {NPhong::AlphaMask, "AlphaMask"},
    {NPhong::VertexColor, "VertexColor"},
    {NPhong::InstancedTextureOffset, "InstancedTextureOffset"},
    {NPhong::TextureTransformation, "TextureTransformation"},
    {NPhong::InstancedObjectId, "InstancedObjectId"},
    {NPhong::ObjectId, "ObjectId"},
    {NPhong::InstancedTransformation, "InstancedTransformation"},
}};

// The names a single value can have: the set order plus one flag left out of it, which FlagsText
// can name only through its remainder.
constexpr std::array<EnumName, 12> kNames{{
    kSetOrder[0],
    kSetOrder[1],
    kSetOrder[2],
    kSetOrder[3],
    kSetOrder[4],
    kSetOrder[5],
    kSetOrder[6],
    kSetOrder[7],
    kSetOrder[8],
    kSetOrder[9],
    kSetOrder[10],
    {NPhong::DynamicPerVertexJointCount, "DynamicPerVertexJointCount"},
}};

}  // namespace

std::string ToString(NPhong::Flag flag) { return EnumText(kFlagType, kNames, flag); }

std::string NPhong::FlagsText(Flags flags) {
    if (flags == 0) return "Shaders::NPhong::Flags{}";
    std::string text;
    const auto append = [&](std::int64_t value) {
        if (!text.empty()) text += "|";
        text += EnumText(kFlagType, kNames, value);
    };
    for (const EnumName& member : kSetOrder) {
        const auto bits = static_cast<Flags>(member.value);
        // A flag counts only when all its bits are present; a partial overlap is left for later
        // entries.
        if ((flags & bits) != bits) continue;
        append(member.value);
        // Removing the bits stops a contained flag from matching again: were A 6 and B 2, a set of
        // 6 would print A alone.
        flags &= ~bits;
    }
    // Bits that no entry took go out together as one value, not one by one.
    if (flags != 0) append(flags);
    return text;
}

}  // namespace tdl
