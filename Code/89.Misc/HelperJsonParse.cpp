#include "89.Misc/HelperJsonParse.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

#include "89.Misc/HelperTextPlace.h"

namespace tdl::NHelperJSON {

namespace {

// The parser's own words after its place: "[json.exception.parse_error.101] parse error at
// line 1, column 4: syntax error while parsing value - ..." gives "syntax error while
// parsing value - ...". Its place counts bytes, not characters; the engine's own is added.
std::string_view Description(std::string_view what) {
    const std::size_t error = what.find("parse error");
    const std::size_t colon = error == std::string_view::npos ? error : what.find(": ", error);
    return colon == std::string_view::npos ? what : what.substr(colon + 2);
}

// The parser quotes what it last read as it is, bytes of a broken UTF-8 sequence too: those
// are shown as "?".
tstring Printable(std::string_view text) {
    tstring shown;
    for (const char c : text) shown += static_cast<unsigned char>(c) < 0x80 ? static_cast<wchar_t>(c) : L'?';
    return shown;
}

}  // namespace

tstring ParseDocument(nlohmann::json& document, std::string_view bytes) {
    try {
        document = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, true, false);
        return {};
    } catch (const nlohmann::json::parse_error& error) {
        document = nlohmann::json(nlohmann::json::value_t::discarded);
        // The parser counts the bytes it read, the one it stopped at included.
        const std::size_t offset = std::min<std::size_t>(error.byte > 0 ? error.byte - 1 : 0, bytes.size());
        return Printable(Description(error.what())) + L" " + NHelper::placeText(bytes, offset);
    } catch (const std::exception& error) {
        document = nlohmann::json(nlohmann::json::value_t::discarded);
        return Printable(error.what());
    }
}

}  // namespace tdl::NHelperJSON
