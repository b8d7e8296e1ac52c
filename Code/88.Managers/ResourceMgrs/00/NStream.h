#pragma once

#include <memory>
#include <string>

#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "90.Utility/tstring.h"

namespace tdl {

// One file as the stream loader read it: the path it was asked for and its bytes, shared
// through std::shared_ptr by the loader's cache and every user. While a stream lives, its
// bytes (and the length of its decoded text, once decoded) count in the loaded-memory
// total. The bytes never change after loading.
class NStream {
public:
    // Path "/undefined", no content; counts nothing.
    NStream() = default;

    // A copy shares the decoded text and counts its own sizes, which its destruction
    // takes away again.
    NStream(const NStream& other);
    NStream& operator=(const NStream&) = delete;
    ~NStream();

    // The stream of a file that was read: the bytes are moved in and counted.
    static std::shared_ptr<NStream> Create(const NFilepath& path, std::string&& bytes);

    const std::string& content() const { return _content; }
    const NFilepath& getFilepath() const { return _path; }

    // The content decoded from UTF-8 (invalid UTF-8 gives "invalid_string"), decoded once
    // and counted by its length in characters. Core thread only: it fills the text without
    // a lock.
    const tstring& contentAsWide();

private:
    std::uint64_t CountedSize() const;

    NFilepath _path;
    std::string _content;
    std::shared_ptr<tstring> _wide_content;
};

}  // namespace tdl
