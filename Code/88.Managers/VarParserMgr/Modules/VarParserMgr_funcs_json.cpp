#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/VarParserMgr/HashMapToken.h"
#include "88.Managers/VarParserMgr/ListToken.h"
#include "88.Managers/VarParserMgr/Modules/ContainerFunctions.h"
#include "88.Managers/VarParserMgr/ValueBounds.h"
#include "89.Misc/HelperJsonParse.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::Calc::Builtin {

namespace {

using Json = nlohmann::json;

// Deep enough for any data a script reads; deeper nesting would only exhaust the stack of
// the conversion here and of every later copy and release of the value.
constexpr int kMaxJsonDepth = 512;
// A file's whole value fits in a variable, where a value may nest deeper still.
static_assert(static_cast<std::size_t>(kMaxJsonDepth) <= ValueBounds::kMaxDepth);

std::pair<TokenPtr, bool> Failed() { return {Token::MakeInvalid(), false}; }

// A JSON text as a script's text, when it is no longer than a script's string may be: a file
// must not bring a value that no script could make and no save could hold.
std::optional<tstring> BoundedText(const std::string& utf8) {
    tstring text = NHelper::utf8ToWide(utf8);
    if (text.size() <= ValueBounds::kMaxStringLength) return text;
    LogOrPrint(fmt::format(L"json string longer than {} characters", ValueBounds::kMaxStringLength), LOG_ERROR);
    return std::nullopt;
}

// A JSON integer keeps its value: one beyond the 32-bit range becomes a FLOAT rather than
// the INTEGER placeholder INT_MIN.
TokenPtr IntegerValue(const Json& node) {
    const double value = node.is_number_unsigned() ? static_cast<double>(node.get<std::uint64_t>())
                                                   : static_cast<double>(node.get<std::int64_t>());
    const bool fits =
        value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
    return std::make_shared<Token>(fits ? TokenType::INTEGER : TokenType::FLOAT, value);
}

std::pair<TokenPtr, bool> Convert(const Json& node, int depth) {
    if ((node.is_object() || node.is_array()) && depth >= kMaxJsonDepth) {
        LogOrPrint(fmt::format(L"json nesting deeper than {} levels", kMaxJsonDepth), LOG_ERROR);
        return Failed();
    }
    switch (node.type()) {
        case Json::value_t::null: return {Token::MakeUndefined(), true};
        case Json::value_t::object: {
            auto map = std::make_shared<HashMapToken>();
            for (auto member = node.begin(); member != node.end(); ++member) {
                std::optional<tstring> key = BoundedText(member.key());
                if (!key) return Failed();
                auto [value, ok] = Convert(member.value(), depth + 1);
                if (!ok) return Failed();
                map->entries.emplace(std::move(*key), std::move(value));
            }
            return {map, true};
        }
        case Json::value_t::array: {
            auto list = std::make_shared<ListToken>();
            for (const Json& element : node) {
                auto [value, ok] = Convert(element, depth + 1);
                if (!ok) return Failed();
                list->elements.push_back(std::move(value));
            }
            return {list, true};
        }
        case Json::value_t::string: {
            std::optional<tstring> text = BoundedText(node.get_ref<const std::string&>());
            if (!text) return Failed();
            return {Token::MakeString(*text), true};
        }
        case Json::value_t::boolean: return {std::make_shared<Token>(node.get<bool>()), true};
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return {IntegerValue(node), true};
        case Json::value_t::number_float: return {std::make_shared<Token>(TokenType::FLOAT, node.get<double>()), true};
        case Json::value_t::discarded: return Failed();
        default:
            CheckAs(false, "false", __FILE__, __LINE__, "json_to_hashmap_dfs",
                    fmt::format("unhandled json node type: '{}'", node.type_name()));
            return Failed();
    }
}

}  // namespace

std::pair<TokenPtr, bool> json_to_hashmap_dfs(const nlohmann::json& node) { return Convert(node, 0); }

TokenPtr CreateVarHashMapFromJson(const Args& args, VarParser& parser) {
    if (args.size() != 1 || !IsString(args[0])) return Token::MakeInvalid();
    // Messages show the path as the script wrote it, not in its lower-cased form.
    const tstring path = NHelper::removeQuotes(args[0]->literal);
    // Each failure names the line that reads the file, as a failed load of any other file does.
    const tstring place = CStreamLoadMgr::AskingLinePlace();
    if (path.empty() || !CStreamLoadMgr::Exists()) {
        return Failure(parser, fmt::format(L"failed to load: '{}'{}", path, place));
    }
    CStreamLoadMgr& loader = CStreamLoadMgr::GetInstance();
    const auto stream = loader.get_stream(NFilepath(path), StreamLifetime::temporary, StreamDirectory::data);
    if (!stream) {
        const LoadFault fault = loader.UnreadFault(NFilepath(path), StreamDirectory::data);
        return Failure(parser, CStreamLoadMgr::LoadFailureText(path, fault, place));
    }

    Json document;
    if (const tstring problem = NHelperJSON::ParseDocument(document, stream->content()); !problem.empty()) {
        return Failure(parser, fmt::format(L"invalid json. filepath: '{}': {}{}", path, problem, place));
    }

    // Only an object has names to look its values up by; a file of another kind is the
    // author's to fix, not a fault of the engine's.
    if (!document.is_object()) {
        return Failure(parser, fmt::format(L"json top level must be an object. filepath: '{}'{}", path, place));
    }
    auto [value, ok] = json_to_hashmap_dfs(document);
    if (!ok) return Token::MakeInvalid();
    return value;
}

}  // namespace tdl::Calc::Builtin
