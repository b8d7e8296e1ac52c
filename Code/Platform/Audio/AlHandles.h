#pragma once

#include <utility>

namespace tdl::platform::audio {

// The kinds of OpenAL object names, each with its own delete call.
enum class AlNameKind { buffer, source };

// Generates one name of the kind, once an open of the device under way has finished; 0 when
// no context is current.
unsigned GenerateAlName(AlNameKind kind);
void DeleteAlName(AlNameKind kind, unsigned name);

// Owns one OpenAL name: move-only, empty (0) after a move or `release`, deleted when it
// dies. An empty one needs no context, so it is a safe member.
template <AlNameKind Kind>
class AlName {
public:
    AlName() = default;
    // Generates a name now (0 without a context).
    static AlName Generate() { return AlName(GenerateAlName(Kind)); }
    explicit AlName(unsigned name) : _name(name) {}
    ~AlName() {
        if (_name != 0) DeleteAlName(Kind, _name);
    }
    AlName(AlName&& other) noexcept : _name(std::exchange(other._name, 0)) {}
    AlName& operator=(AlName&& other) noexcept {
        if (this != &other) {
            if (_name != 0) DeleteAlName(Kind, _name);
            _name = std::exchange(other._name, 0);
        }
        return *this;
    }
    AlName(const AlName&) = delete;
    AlName& operator=(const AlName&) = delete;

    unsigned Id() const { return _name; }
    explicit operator bool() const { return _name != 0; }
    // Gives the name up without deleting it.
    unsigned release() { return std::exchange(_name, 0); }

private:
    unsigned _name = 0;
};

using AlBufferName = AlName<AlNameKind::buffer>;
using AlSourceName = AlName<AlNameKind::source>;

}  // namespace tdl::platform::audio
