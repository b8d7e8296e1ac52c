#include "Platform/Crypto/KeyedHash.h"

#include <sodium.h>

namespace tdl::platform {

static_assert(KeyedHash::kKeyBytes == crypto_auth_hmacsha512256_KEYBYTES);
static_assert(KeyedHash::kHashBytes == crypto_auth_hmacsha512256_BYTES);

namespace {

// The library sets itself up once per process, and may be asked again from any thread.
bool LibraryReady() {
    static const bool ready = ::sodium_init() >= 0;
    return ready;
}

}  // namespace

struct KeyedHash::State {
    crypto_auth_hmacsha512256_state hmac;
};

KeyedHash::KeyedHash() : _state(std::make_unique<State>()) {}

KeyedHash::~KeyedHash() {
    // The state holds what the key became: it does not stay in freed memory.
    if (_state) ::sodium_memzero(_state.get(), sizeof(State));
}

KeyedHash::KeyedHash(KeyedHash&& other) noexcept = default;

std::optional<KeyedHash> KeyedHash::Start(const Key& key) {
    if (!LibraryReady()) return std::nullopt;
    KeyedHash hash;
    ::crypto_auth_hmacsha512256_init(&hash._state->hmac, key.data(), key.size());
    return hash;
}

void KeyedHash::Add(std::string_view bytes) {
    ::crypto_auth_hmacsha512256_update(&_state->hmac, reinterpret_cast<const unsigned char*>(bytes.data()),
                                       bytes.size());
}

KeyedHash::Hash KeyedHash::Finish() {
    Hash hash{};
    ::crypto_auth_hmacsha512256_final(&_state->hmac, hash.data());
    return hash;
}

bool KeyedHash::Same(const Hash& a, const Hash& b) { return ::sodium_memcmp(a.data(), b.data(), a.size()) == 0; }

std::optional<KeyedHash::Key> KeyedHash::RandomKey() {
    if (!LibraryReady()) return std::nullopt;
    Key key{};
    ::randombytes_buf(key.data(), key.size());
    return key;
}

}  // namespace tdl::platform
