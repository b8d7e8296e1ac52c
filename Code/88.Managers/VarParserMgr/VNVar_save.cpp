#include <cstring>
#include <string>

#include <pugixml.hpp>

#include "88.Managers/VarParserMgr/HashMapToken.h"
#include "88.Managers/VarParserMgr/HeldTexts.h"
#include "88.Managers/VarParserMgr/ListToken.h"
#include "88.Managers/VarParserMgr/VNVar.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Math/NumberText.h"

// The `vnvar` element: documents are UTF-8, so names and texts are converted here, and
// numbers are written and read without the process locale.
namespace tdl {

namespace {

std::string Utf8(const tstring& text) { return NHelper::wideToUtf8(text); }

using NHelperXML::fromXml;

// The attribute of a value whose long text a document in memory holds (HeldTexts).
constexpr const char* kHeld = "held";

// The rest of a variable whose value has been read from its element.
void Fill(VNVar& var, const pugi::xml_node& vnvar_node, std::shared_ptr<Calc::Token> value) {
    var.range = static_cast<VNVarRange>(NHelperXML::readNumberAttribute<int>(vnvar_node, "range"));
    var.value = std::move(value);
    var.created_at = fromXml(vnvar_node.attribute("created_at").value());
}

}  // namespace

bool save_value_to_data_dfs(const std::shared_ptr<Calc::Token>& token, pugi::xml_node& parent) {
    if (!TDL_CHECK_AS(token != nullptr, "value")) return false;
    pugi::xml_node node = parent.append_child("value");
    node.append_attribute("type").set_value(Calc::ToInt(token->type));
    if (IsSharedText(*token)) {
        if (HeldTexts* held = HeldTexts::WritingInto(parent)) {
            node.append_attribute(kHeld).set_value(held->Hold(token));
            return true;
        }
    }
    NHelperXML::appendTextAttribute(node, "literal", token->literal);
    // Every number round-trips: 17 significant digits, as printf's "%.17g" writes them. The
    // standard library's fixed-precision conversion gives that text without the arbitrary-
    // precision arithmetic of a general formatter, the bulk of a save of many variables.
    node.append_attribute("number").set_value(CoreMath::FormatGeneral(token->number, 17).c_str());

    if (const auto* list = dynamic_cast<const Calc::ListToken*>(token.get())) {
        pugi::xml_node content_node = node.append_child("list_content");
        for (const auto& val : list->elements) {
            if (!TDL_CHECK(save_value_to_data_dfs(val, content_node))) return false;
        }
    } else if (const auto* map = dynamic_cast<const Calc::HashMapToken*>(token.get())) {
        pugi::xml_node content_node = node.append_child("hashmap_content");
        for (const auto& name_value : map->entries) {
            pugi::xml_node pair_node = content_node.append_child("pair");
            NHelperXML::appendTextAttribute(pair_node, "name", name_value.first);
            if (!TDL_CHECK(save_value_to_data_dfs(name_value.second, pair_node))) return false;
        }
    }
    return true;
}

namespace {

// The reader's checks are reported as the reader's, whose name the failed-check reports
// have always given.
#define TDL_READER_CHECK(ok, conditionText) TDL_CHECK_AS_IN(ok, conditionText, "create_value_from_data_dfs")

// The token of a `value` element standing at `level` inside its variable's value, or none.
// Its lists and hash maps learn their places, so that nothing put into them later nests
// deeper than a value may (ValueBounds). A value a file holds deeper than that, which only
// an earlier version wrote, is read as it is: the file's reader bounds its depth, and no
// script can nest it further. Every token is made with its count in one allocation: a slot
// holds a hundred thousand.
std::shared_ptr<Calc::Token> ReadValue(const pugi::xml_node& node, std::uint32_t level) {
    if (!TDL_READER_CHECK(std::strcmp(node.name(), "value") == 0, "tstring(node.name()) == L\"value\"")) return nullptr;
    const auto type = static_cast<Calc::TokenType>(NHelperXML::readNumberAttribute<std::int32_t>(node, "type"));

    if (type == Calc::TokenType::LIST) {
        auto list = std::make_shared<Calc::ListToken>();
        list->level = level;
        const pugi::xml_node content_node = node.child("list_content");
        if (!TDL_READER_CHECK(static_cast<bool>(content_node), "content_node")) return nullptr;
        for (const pugi::xml_node& child : content_node.children()) {
            std::shared_ptr<Calc::Token> value = ReadValue(child, level + 1);
            if (!TDL_READER_CHECK(value != nullptr, "value")) return nullptr;
            list->elements.push_back(std::move(value));
        }
        return list;
    }
    if (type == Calc::TokenType::HASH_MAP) {
        auto map = std::make_shared<Calc::HashMapToken>();
        map->level = level;
        const pugi::xml_node content_node = node.child("hashmap_content");
        if (!TDL_READER_CHECK(static_cast<bool>(content_node), "content_node")) return nullptr;
        for (const pugi::xml_node& value_node : content_node.children()) {
            if (!TDL_READER_CHECK(std::strcmp(value_node.name(), "pair") == 0,
                                  "tstring(value_node.name()) == L\"pair\"") ||
                !TDL_READER_CHECK(static_cast<bool>(value_node.attribute("name")), "value_node.attribute(L\"name\")") ||
                !TDL_READER_CHECK(static_cast<bool>(value_node.child("value")), "value_node.child(L\"value\")"))
                return nullptr;
            std::shared_ptr<Calc::Token> value = ReadValue(value_node.child("value"), level + 1);
            if (!TDL_READER_CHECK(value != nullptr, "value")) return nullptr;
            map->entries.emplace(fromXml(value_node.attribute("name").value()), std::move(value));
        }
        return map;
    }
    if (const HeldTexts* held = HeldTexts::ReadingFrom(node)) {
        if (const pugi::xml_attribute number = node.attribute(kHeld)) {
            std::shared_ptr<Calc::Token> text = held->Find(number.as_ullong());
            TDL_READER_CHECK(text != nullptr, "held text");
            return text;
        }
    }
    auto token = std::make_shared<Calc::Token>(type, fromXml(node.attribute("literal").value()));
    token->number = NHelperXML::readNumberAttribute<double>(node, "number");
    return token;
}

#undef TDL_READER_CHECK

}  // namespace

std::shared_ptr<Calc::Token> create_value_from_data_dfs(const pugi::xml_node& node) { return ReadValue(node, 0); }

bool VNVar::SaveObjToData(pugi::xml_node& parent, const tstring& name) const {
    pugi::xml_node var_node = parent.append_child("vnvar");
    NHelperXML::appendTextAttribute(var_node, "name", name);
    var_node.append_attribute("range").set_value(static_cast<int>(range));
    NHelperXML::appendTextAttribute(var_node, "created_at", created_at);
    return TDL_CHECK(save_value_to_data_dfs(value, var_node));
}

VNVar VNVar::CreateFromData(const pugi::xml_node& vnvar_node) {
    if (!CheckAs(std::strcmp(vnvar_node.name(), "vnvar") == 0, "tstring(vnvar_node.name()) == L\"vnvar\"", __FILE__,
                 __LINE__, __func__,
                 Utf8(fmt::format(L"vnvar_node.name: '{}'", NHelper::utf8ToWideEscaped(vnvar_node.name())))))
        return VNVar();
    std::shared_ptr<Calc::Token> value = create_value_from_data_dfs(vnvar_node.child("value"));
    if (!TDL_CHECK_AS(value != nullptr, "ret.value")) return VNVar();
    VNVar ret;
    Fill(ret, vnvar_node, std::move(value));
    return ret;
}

bool VNVar::ReadFromData(const pugi::xml_node& vnvar_node) {
    const pugi::xml_node value_node = vnvar_node.child("value");
    if (std::strcmp(vnvar_node.name(), "vnvar") != 0 || !value_node) return false;
    std::shared_ptr<Calc::Token> read = create_value_from_data_dfs(value_node);
    if (!read) return false;
    Fill(*this, vnvar_node, std::move(read));
    return true;
}

}  // namespace tdl
