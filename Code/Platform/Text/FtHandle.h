#pragma once

#include <utility>

// FreeType's handle types are pointers to these records; naming them here keeps the
// FreeType headers out of every header that holds a handle.
struct FT_LibraryRec_;
struct FT_FaceRec_;
struct FT_StrokerRec_;
struct FT_GlyphRec_;

namespace tdl::platform::text {

// The FreeType release call of each handle kind.
void DestroyFtHandle(FT_LibraryRec_* library);
void DestroyFtHandle(FT_FaceRec_* face);
void DestroyFtHandle(FT_StrokerRec_* stroker);
void DestroyFtHandle(FT_GlyphRec_* glyph);

// Owns one FreeType object: move-only, empty (null) after a move or `release`, released
// when it dies. A face or stroker must die before the library it was made with.
template <class Record>
class FtHandle {
public:
    FtHandle() = default;
    explicit FtHandle(Record* handle) : _handle(handle) {}
    ~FtHandle() { reset(); }
    FtHandle(FtHandle&& other) noexcept : _handle(std::exchange(other._handle, nullptr)) {}
    FtHandle& operator=(FtHandle&& other) noexcept {
        if (this != &other) {
            reset();
            _handle = std::exchange(other._handle, nullptr);
        }
        return *this;
    }
    FtHandle(const FtHandle&) = delete;
    FtHandle& operator=(const FtHandle&) = delete;

    Record* get() const { return _handle; }
    Record* operator->() const { return _handle; }
    explicit operator bool() const { return _handle != nullptr; }
    // Gives the handle up without releasing it.
    Record* release() { return std::exchange(_handle, nullptr); }
    // Releases the handle now.
    void reset() {
        if (_handle != nullptr) DestroyFtHandle(std::exchange(_handle, nullptr));
    }

private:
    Record* _handle = nullptr;
};

using FtLibrary = FtHandle<FT_LibraryRec_>;
// A face opened on bytes it does not copy: whoever owns it keeps those bytes alive.
using FtFace = FtHandle<FT_FaceRec_>;
using FtStroker = FtHandle<FT_StrokerRec_>;
// A glyph image taken out of a face's slot (outline or bitmap).
using FtGlyph = FtHandle<FT_GlyphRec_>;

}  // namespace tdl::platform::text
