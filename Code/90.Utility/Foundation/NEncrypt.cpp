#include "90.Utility/Foundation/NEncrypt.h"

#include <algorithm>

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

}  // namespace

bool EncryptText(std::string& text, int count) {
    const std::size_t length = text.size();
    const std::size_t treated = count < 0 ? length : std::min(length, static_cast<std::size_t>(count));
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
