#include "90.Utility/Foundation/NEncrypt.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "89.Misc/Helper.h"
#include "90.Utility/Log/Log.h"

namespace tdl::NEncrypt {

namespace {

std::optional<std::string> readWholeFile(const tstring& name) {
    std::ifstream in(NHelper::wideToUtf8(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::string> loadNonEmpty(const tstring& name) {
    auto bytes = readWholeFile(name);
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

    const std::filesystem::path target(NHelper::wideToUtf8(name));
    std::filesystem::path temporary = target;
    temporary += ".tdl-tmp";
    std::error_code ignored;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            LogOrPrint(fmt::format(L"could not open output file: {}", name), LOG_ERROR);
            return false;
        }
        out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, ignored);
            LogOrPrint(fmt::format(L"could not write output file: {}", name), LOG_ERROR);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::filesystem::remove(temporary, ignored);
        LogOrPrint(fmt::format(L"could not replace file: {}", name), LOG_ERROR);
        return false;
    }
    return true;
}

}  // namespace tdl::NEncrypt
