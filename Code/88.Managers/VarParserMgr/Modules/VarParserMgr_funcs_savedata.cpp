#include <fmt/xchar.h>
#include <pugixml.hpp>

#include <cstring>
#include <optional>

#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/VarParserMgr/Modules/BuiltinArgs.h"
#include "88.Managers/VarParserMgr/VNVar.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Log/Log.h"

// A look into the numbered save slots without loading them: whether a slot exists, its
// screenshot, its information and one data variable kept in it.
namespace tdl {

namespace {

using Calc::Token;
using Calc::VarParser;
using namespace Calc::Builtin;

// The slot of a call that takes `count` arguments, a slot number first and then a name
// string; nothing for any other call and for a negative slot.
std::optional<std::int32_t> SlotOf(const Args& args, std::size_t count) {
    if (args.size() != count || !IsNumber(args[0]) || (count > 1 && !IsString(args[1]))) return std::nullopt;
    const std::int32_t slot = ToInt(*args[0]);
    if (slot < 0) return std::nullopt;
    return slot;
}

tstring SlotFileText(std::int32_t slot, const wchar_t* extension) {
    return fmt::format(L"SaveData/saveslot{}{}", slot, extension);
}

bool LoadSlot(std::int32_t slot, pugi::xml_document& doc) {
    return NHelperXML::LoadFile_FromWriteDirectory(doc, NFilepath(SlotFileText(slot, L".xml")));
}

tstring NameOf(const TokenPtr& arg) { return NHelper::removeQuotes(arg->literal); }

pugi::xml_node DataVariables(pugi::xml_document& doc) { return doc.child("SysVars").child("Variables"); }

bool NameIs(const pugi::xml_node& var, const tstring& name) {
    return std::strcmp(var.name(), "vnvar") == 0 && NHelperXML::readTextAttribute(var, "name") == name;
}

TokenPtr tdSaveExists(const Args& args, VarParser& parser) {
    const std::optional<std::int32_t> slot = SlotOf(args, 1);
    if (!slot) return InvalidInput(parser);
    const bool exists = CGameStateMgr::Exists() && CGameStateMgr::GetInstance().SaveExists(std::to_wstring(*slot));
    return std::make_shared<Token>(exists);
}

// The picture of a slot the game may load, and only a regular file.
TokenPtr tdSaveImagePath(const Args& args, VarParser& parser) {
    const std::optional<std::int32_t> slot = SlotOf(args, 1);
    if (!slot) return InvalidInput(parser);
    const tstring path = SlotFileText(*slot, L".png");
    const bool exists = CGameStateMgr::Exists() && CGameStateMgr::GetInstance().SaveExists(std::to_wstring(*slot)) &&
                        CStreamLoadMgr::GetInstance().StoredBytes(NFilepath(path), StreamDirectory::write).has_value();
    return TextValue(exists ? L"/" + path : tstring());
}

TokenPtr tdSaveInfo(const Args& args, VarParser& parser) {
    const std::optional<std::int32_t> slot = SlotOf(args, 2);
    if (!slot) return InvalidInput(parser);
    pugi::xml_document doc;
    if (!LoadSlot(*slot, doc)) return TextValue(tstring());
    const pugi::xml_attribute attribute = doc.child("Info").attribute(NHelperXML::toXml(NameOf(args[1])).c_str());
    return TextValue(attribute ? NHelperXML::fromXml(attribute.value()) : tstring());
}

TokenPtr tdSaveGetDataVar(const Args& args, VarParser& parser) {
    const std::optional<std::int32_t> slot = SlotOf(args, 2);
    if (!slot) return InvalidInput(parser);
    pugi::xml_document doc;
    if (!LoadSlot(*slot, doc)) return TextValue(tstring());
    const tstring name = NameOf(args[1]);
    for (const pugi::xml_node& var : DataVariables(doc).children()) {
        if (NameIs(var, name)) return VNVar::CreateFromData(var).value;
    }
    return TextValue(tstring());
}

// Writes the variable into the slot, replacing an element of that name: a second element
// would leave readers of the first with a stale value. The file is rewritten only when the
// variable went in.
TokenPtr tdSaveSetDataVar(const Args& args, VarParser& parser) {
    const std::optional<std::int32_t> slot = SlotOf(args, 3);
    if (!slot) return InvalidInput(parser);
    pugi::xml_document doc;
    if (!LoadSlot(*slot, doc)) return Token::MakeUndefined();
    pugi::xml_node variables = DataVariables(doc);
    if (!variables) return Token::MakeFalse();
    const tstring name = NameOf(args[1]);
    for (pugi::xml_node var = variables.first_child(); var;) {
        const pugi::xml_node next = var.next_sibling();
        if (NameIs(var, name)) variables.remove_child(var);
        var = next;
    }
    VNVar value;
    value.range = VNVarRange::DATA;
    value.value = args[2];
    if (!value.SaveObjToData(variables, name)) return Token::MakeFalse();
    const tstring path = SlotFileText(*slot, L".xml");
    if (!NHelperXML::SaveFile(doc, NFilepath(path))) {
        LogOrPrint(fmt::format(L"could not save: '{}'", path), LOG_ERROR);
        return Token::MakeFalse();
    }
    return Token::MakeTrue();
}

}  // namespace

void CVarParserMgr::RegisterSaveDataFunctions() {
    RegisterFunction(L"tdSaveExists", tdSaveExists);
    RegisterFunction(L"tdSaveImagePath", tdSaveImagePath);
    RegisterFunction(L"tdSaveInfo", tdSaveInfo);
    RegisterFunction(L"tdSaveGetDataVar", tdSaveGetDataVar);
    RegisterFunction(L"tdSaveSetDataVar", tdSaveSetDataVar);
}

}  // namespace tdl
