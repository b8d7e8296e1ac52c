#include "89.Misc/SaveSignature.h"

#include <mutex>
#include <optional>
#include <string_view>

#include "90.Utility/Log/Log.h"
#include "Platform/Crypto/KeyedHash.h"
#include "Platform/Files/InstallationKey.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {

namespace {

using platform::InstallationKey;
using platform::KeyedHash;

constexpr std::string_view kLineStart = "<?tdl-signature ";
constexpr std::string_view kLineEnd = "?>\n";
constexpr std::string_view kHexDigits = "0123456789abcdef";
// Hashed before the kind and the file's bytes: a hash of this key made for anything else
// never vouches for a save file.
constexpr std::string_view kPurpose = "tandrel save file\n";

static_assert(kLineStart.size() + std::string_view("global ").size() + 2 * KeyedHash::kHashBytes + kLineEnd.size() <=
              SaveSignature::kMostLineBytes);

std::string_view KindName(SaveFileKind kind) { return kind == SaveFileKind::global ? "global" : "slot"; }

// The key of the process, read once for the folder it lies in. Held by the process state, so
// that a test that starts over finds it again.
struct HeldKey {
    std::mutex mutex;
    bool asked = false;
    std::optional<std::string> path;
    InstallationKey key;
    bool madeUnclaimed = false;
    bool unsignedSaid = false;
};

HeldKey& Held() { return platform::ProcessState::Get<HeldKey>(); }

// Asked with the holder's lock taken.
const InstallationKey& CurrentKey(HeldKey& held) {
    std::optional<std::string> path = InstallationKey::FilePath();
    if (!held.asked || held.path != path) {
        held.asked = true;
        held.path = std::move(path);
        held.key = InstallationKey::ReadOrMake();
        held.madeUnclaimed = held.key.made;
        held.unsignedSaid = false;
    }
    return held.key;
}

// The hash of the bytes as a file of that kind; nothing without a key.
// The key is copied out, so that no lock is held while a large file is hashed.
std::optional<KeyedHash::Hash> HashOf(std::string_view body, SaveFileKind kind) {
    std::optional<KeyedHash::Key> key;
    {
        HeldKey& held = Held();
        std::lock_guard lock(held.mutex);
        key = CurrentKey(held).key;
    }
    std::optional<KeyedHash> hash = key ? KeyedHash::Start(*key) : std::nullopt;
    if (!hash) return std::nullopt;
    hash->Add(kPurpose);
    hash->Add(KindName(kind));
    hash->Add("\n");
    hash->Add(body);
    return hash->Finish();
}

std::string Hex(const KeyedHash::Hash& hash) {
    std::string text;
    for (const std::uint8_t byte : hash) {
        text += kHexDigits[byte >> 4];
        text += kHexDigits[byte & 0xf];
    }
    return text;
}

std::optional<KeyedHash::Hash> FromHex(std::string_view text) {
    KeyedHash::Hash hash{};
    if (text.size() != 2 * hash.size()) return std::nullopt;
    for (std::size_t i = 0; i < hash.size(); ++i) {
        const std::size_t high = kHexDigits.find(text[2 * i]);
        const std::size_t low = kHexDigits.find(text[2 * i + 1]);
        if (high == std::string_view::npos || low == std::string_view::npos) return std::nullopt;
        hash[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return hash;
}

// Where the signature line a text ends with starts; nothing when it ends with none. The line
// follows the text's last byte as it is, also one that ends without a line end.
std::optional<std::size_t> SignatureLineAt(std::string_view text) {
    if (!text.ends_with(kLineEnd)) return std::nullopt;
    const std::size_t at = text.rfind(kLineStart);
    if (at == std::string_view::npos || text.find('\n', at) != text.size() - 1) return std::nullopt;
    return at;
}

}  // namespace

void SaveSignature::Sign(std::string& text, SaveFileKind kind) {
    if (const std::optional<KeyedHash::Hash> hash = HashOf(text, kind)) {
        text.append(kLineStart).append(KindName(kind)).append(" ").append(Hex(*hash)).append(kLineEnd);
        return;
    }
    HeldKey& held = Held();
    std::string problem;
    {
        std::lock_guard lock(held.mutex);
        if (held.unsignedSaid) return;
        held.unsignedSaid = true;
        problem = CurrentKey(held).problem;
    }
    LogOrPrint("save files are written unsigned: " + problem, LOG_ERROR);
}

SignatureCheck SaveSignature::Check(std::string& text, SaveFileKind kind) {
    if (!KeyProblem().empty()) return SignatureCheck::no_key;
    const std::optional<std::size_t> at = SignatureLineAt(text);
    if (!at) return SignatureCheck::untrusted;
    const std::string_view line = std::string_view(text).substr(*at);
    const std::string expected = std::string(kLineStart) + std::string(KindName(kind)) + " ";
    if (!line.starts_with(expected)) return SignatureCheck::untrusted;
    const std::optional<KeyedHash::Hash> written =
        FromHex(line.substr(expected.size(), line.size() - expected.size() - kLineEnd.size()));
    const std::optional<KeyedHash::Hash> made = HashOf(std::string_view(text).substr(0, *at), kind);
    if (!made) return SignatureCheck::no_key;
    if (!written || !KeyedHash::Same(*written, *made)) return SignatureCheck::untrusted;
    text.resize(*at);
    return SignatureCheck::trusted;
}

void SaveSignature::Strip(std::string& text) {
    if (const std::optional<std::size_t> at = SignatureLineAt(text)) text.resize(*at);
}

bool SaveSignature::KeyMadeNow() {
    HeldKey& held = Held();
    std::lock_guard lock(held.mutex);
    CurrentKey(held);
    const bool made = held.madeUnclaimed;
    held.madeUnclaimed = false;
    return made;
}

std::string SaveSignature::KeyProblem() {
    HeldKey& held = Held();
    std::lock_guard lock(held.mutex);
    return CurrentKey(held).problem;
}

}  // namespace tdl
