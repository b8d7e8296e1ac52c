#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace tdl::platform {

// A keyed hash of bytes (HMAC-SHA-512-256, libsodium's crypto_auth): only who holds the key
// can make the hash of a text, and a text changed anywhere has another. The text may come in
// pieces, so that a large one is hashed where it lies, without a joined copy.
class KeyedHash {
public:
    static constexpr std::size_t kKeyBytes = 32;
    static constexpr std::size_t kHashBytes = 32;
    using Key = std::array<std::uint8_t, kKeyBytes>;
    using Hash = std::array<std::uint8_t, kHashBytes>;

    // Nothing when the library cannot start (it found no source of random bytes).
    static std::optional<KeyedHash> Start(const Key& key);
    ~KeyedHash();
    KeyedHash(KeyedHash&& other) noexcept;
    KeyedHash& operator=(KeyedHash&&) = delete;
    KeyedHash(const KeyedHash&) = delete;
    KeyedHash& operator=(const KeyedHash&) = delete;

    void Add(std::string_view bytes);
    Hash Finish();

    // Compared in a time that does not depend on where they differ, so that the time taken
    // tells nothing of a hash that is nearly right.
    static bool Same(const Hash& a, const Hash& b);
    // A key of random bytes from the system's source; nothing when the library cannot start.
    static std::optional<Key> RandomKey();

private:
    KeyedHash();

    struct State;
    // Held apart: the library's state is wiped when it goes, and a move must leave no copy.
    std::unique_ptr<State> _state;
};

}  // namespace tdl::platform
