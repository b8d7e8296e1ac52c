#include "90.Utility/Foundation/NEncrypt.h"

#include <algorithm>
#include <array>

#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/FileSystem.h"

namespace tdl::NEncrypt {

namespace {

std::optional<std::string> loadNonEmpty(const tstring& name) {
    auto bytes = platform::ReadWholeFile(NHelper::wideToUtf8(name));
    if (!bytes || bytes->empty()) {
        LogOrPrint(fmt::format(L"could not load file: {}", name), LOG_ERROR);
        return std::nullopt;
    }
    return bytes;
}

// Over the whole text, byte 0 takes key[0] and every other byte j takes key[j] from the
// front and key[L - j] from the end. Both repeat every 25 bytes, so their XOR does too: the
// text is XORed with one block of that pattern after another, a loop the compiler widens,
// instead of two keyed byte steps with a division each (whole saves are megabytes).
void ScrambleWhole(std::string& text) {
    constexpr std::size_t kBlock = 25 * 16;
    static_assert(kBlock % kKey.size() == 0);
    const std::size_t period = kKey.size();
    const std::size_t length = text.size();
    std::array<char, kBlock> pattern{};
    for (std::size_t b = 0; b < kBlock; ++b) {
        const std::size_t j = (b + 1) % period;
        pattern[b] = static_cast<char>(kKey[j] ^ kKey[(length % period + period - j) % period]);
    }
    text[0] ^= kKey[0];
    char* bytes = text.data() + 1;
    std::size_t left = length - 1;
    for (; left >= kBlock; left -= kBlock, bytes += kBlock) {
        for (std::size_t b = 0; b < kBlock; ++b) bytes[b] ^= pattern[b];
    }
    for (std::size_t b = 0; b < left; ++b) bytes[b] ^= pattern[b];
}

}  // namespace

bool EncryptText(std::string& text, int count) {
    const std::size_t length = text.size();
    const std::size_t treated = count < 0 ? length : std::min(length, static_cast<std::size_t>(count));
    if (treated == length && length > 0) {
        ScrambleWhole(text);
        return true;
    }
    for (std::size_t i = 0; i < treated; ++i) {
        const char k = kKey[i % kKey.size()];
        if (i >= 1) text[length - i] ^= k;
        text[i] ^= k;
    }
    return true;
}

bool EncryptTextHead(std::string& text) { return EncryptText(text, 100); }

std::optional<std::string> LoadDecryptedFile(const tstring& name) {
    auto bytes = loadNonEmpty(name);
    if (bytes) EncryptTextHead(*bytes);
    return bytes;
}

bool EncryptFileInPlace(const tstring& name) {
    auto bytes = loadNonEmpty(name);
    if (!bytes) return false;
    EncryptTextHead(*bytes);
    if (!platform::WriteFileAtomic(NHelper::wideToUtf8(name), *bytes)) {
        LogOrPrint(fmt::format(L"could not open output file: {}", name), LOG_ERROR);
        return false;
    }
    return true;
}

}  // namespace tdl::NEncrypt
