/*
 * Each stream adds its sizes to the loaded total when they come into being, and its destructor
 * takes CountedSize away, so the two must agree.
 */
#include "88.Managers/ResourceMgrs/00/NStream.h"

#include "88.Managers/ResourceMgrs/00/LoadedMemory.h"
#include "89.Misc/HelperUtf8.h"

namespace tdl {

NStream::NStream(const NStream& other)
    : _path(other._path), _content(other._content), _wide_content(other._wide_content) {
    AddLoadedResourceBytes(CountedSize());
}

NStream::~NStream() { SubtractLoadedResourceBytes(CountedSize()); }

std::shared_ptr<NStream> NStream::Create(const NFilepath& path, std::string&& bytes) {
    auto stream = std::make_shared<NStream>();
    stream->_path = path;
    stream->_content = std::move(bytes);
    // Gives back spare capacity where the library can, since only size() is counted.
    stream->_content.shrink_to_fit();
    AddLoadedResourceBytes(stream->_content.size());
    return stream;
}

const tstring& NStream::contentAsWide() {
    if (!_wide_content) {
        // Set before the addition, so CountedSize includes the text from here on.
        _wide_content = std::make_shared<tstring>(NHelper::utf8ToWide(_content));
        AddLoadedResourceBytes(_wide_content->size());
    }
    return *_wide_content;
}

std::uint64_t NStream::CountedSize() const { return _content.size() + (_wide_content ? _wide_content->size() : 0); }

}  // namespace tdl
