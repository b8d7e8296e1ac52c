/*
 * Loads the six faces of a cube map and builds one GL texture from them when it is first wanted.
 * Loading puts each picture and its stream at an internal index, and two tables tie that index to
 * the caller's argument order and to the GL face. `loaded` gates drawing, while `dirty` asks for a
 * new build after a load or a change of the default quality. The decoded images are kept, so a
 * rebuild reads no file.
 */
#include "88.Managers/ResourceMgrs/TextureMgr/TextureCube.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/ResourceMgrs/TextureMgr/PictureImport.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Gl/CubeTexture.h"

namespace tdl {

namespace {

using Face = platform::gl::CubeTexture::Face;

const tstring kImagesFolder = L"Images/";

// The index each argument of loadFromFilepaths goes to; GetFilepaths reads them back in
// this order.
constexpr std::size_t kArgumentIndex[TextureCube::kFaces] = {0, 1, 2, 3, 5, 4};
// The cube-map face each index is uploaded to.
constexpr Face kIndexFace[TextureCube::kFaces] = {
    Face::negativeY, Face::positiveY, Face::positiveZ, Face::negativeZ, Face::positiveX, Face::negativeX,
};

}  // namespace

std::shared_ptr<TextureCube> TextureCube::Load(const std::array<tstring, kFaces>& faces) {
    auto cube = std::make_shared<TextureCube>();
    if (!cube->loadFromFilepaths(faces[0], faces[1], faces[2], faces[3], faces[4], faces[5])) return nullptr;
    return cube;
}

TextureCube::TextureCube() = default;
TextureCube::~TextureCube() = default;

bool TextureCube::loadFromFilepaths(const tstring& negativeY, const tstring& positiveY, const tstring& positiveZ,
                                    const tstring& negativeZ, const tstring& negativeX, const tstring& positiveX) {
    const tstring* names[kFaces] = {&negativeY, &positiveY, &positiveZ, &negativeZ, &negativeX, &positiveX};
    std::array<const tstring*, kFaces> byIndex{};
    // Only the last two arguments swap places: negativeX, argument 4, goes to index 5, which
    // kIndexFace uploads as Face::negativeX, and positiveX goes to index 4.
    for (std::size_t argument = 0; argument < kFaces; ++argument) byIndex[kArgumentIndex[argument]] = names[argument];
    // Cleared before any face is replaced. If a reload stops halfway, old and new faces are mixed,
    // and getTextureToRender must not show them.
    loaded = false;

    for (std::size_t i = 0; i < kFaces; ++i) {
        const NFilepath path = NFilepath::CreateFromScriptPath(kImagesFolder, *byIndex[i]);
        auto stream = CStreamLoadMgr::GetInstance().get_stream_overwriteIfExists(path, StreamLifetime::temporary,
                                                                                 StreamDirectory::data, false);
        if (!stream) {
            LogOrPrint(fmt::format(L"could not get stream: {}", path.GetText()), LOG_ERROR);
            return false;
        }
        // Kept for GetFilepaths, and stored before decoding, so the path of a face that fails to
        // decode can still be read there.
        streams[i] = stream;
        auto image = PictureImport::Import(*stream).image;
        if (!image) {
            LogOrPrint(fmt::format(L"[TextureCube] could not open data for: {}", path.GetText()), LOG_ERROR);
            return false;
        }
        images[i] = std::move(image);
        // Index 0 compares with itself and passes. Later faces must match it, because the cube map
        // is allocated with the first face's size.
        if (images[i]->Width() != images[0]->Width() || images[i]->Height() != images[0]->Height()) {
            LogOrPrint("[TextureCube] texture sizes are not equal", LOG_ERROR);
            return false;
        }
        // A cube map takes square faces only; GL would refuse the upload without a word.
        if (images[i]->Width() != images[i]->Height()) {
            LogOrPrint(fmt::format(L"[TextureCube] the face is not square: {}", path.GetText()), LOG_ERROR);
            return false;
        }
    }
    loaded = true;
    dirty = true;
    return true;
}

platform::gl::CubeTexture* TextureCube::getTextureToRender() {
    // Without settings the cube map is smooth. A change of quality is noted even before a load has
    // succeeded, so the first build already uses the right filters.
    const bool wantSmooth = !CoreHelper::SysVars_Exists() ||
                            CoreHelper::SysVars().imageDefaultQuality.getCurVal(true) != ImageQuality::nearest;
    if (wantSmooth != smooth) {
        smooth = wantSmooth;
        dirty = true;
    }
    if (!loaded) return nullptr;
    if (!dirty && texture) return texture.get();
    std::string error;
    // The first face's format and size stand for all six, which the checks in loadFromFilepaths
    // make valid for the size.
    auto cube =
        platform::gl::CubeTexture::Allocate(images[0]->Format(), images[0]->Width(), images[0]->Height(), error);
    // `dirty` stays set, so the next call tries the build again.
    if (!cube) {
        LogOrPrint(fmt::format("[TextureCube] cannot build the cube map: {}", error), LOG_ERROR);
        return nullptr;
    }
    cube->SetFilters(platform::gl::MagnificationFor(smooth), platform::gl::MinificationFor(smooth));
    // Faces of another pixel format than the first are converted to it by the upload.
    for (std::size_t i = 0; i < kFaces; ++i) cube->Upload(kIndexFace[i], *images[i]);
    // The member is replaced only after all faces are uploaded, so it never holds a partly filled
    // cube map.
    texture = std::make_shared<platform::gl::CubeTexture>(std::move(*cube));
    dirty = false;
    return texture.get();
}

std::array<NFilepath, TextureCube::kFaces> TextureCube::GetFilepaths() const {
    std::array<NFilepath, kFaces> paths;
    for (std::size_t argument = 0; argument < kFaces; ++argument) {
        // Reads through the same table that placed the arguments, which undoes the swap of the X
        // faces. An index without a stream gives an empty path.
        const auto& stream = streams[kArgumentIndex[argument]];
        if (stream) paths[argument] = stream->getFilepath();
    }
    return paths;
}

}  // namespace tdl
