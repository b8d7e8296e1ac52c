// libFuzzer target for the expression language: the tokeniser and evaluator, the bracket
// expansions, the argument forms, Str2Token and the `vnvar` reader. Whatever the input,
// nothing may crash, leak or hit undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

#include <pugixml.hpp>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/SysVars.h"
#include "00.Core/VNState/VNState.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/VarParserMgr/HashMapToken.h"
#include "88.Managers/VarParserMgr/ListToken.h"
#include "88.Managers/VarParserMgr/VNVar.h"
#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"

namespace {

using tdl::Calc::Token;

// A core with a story state, an inactive log (entries are dropped) and a few user
// variables of every kind, built once for the whole run.
struct World {
    tdl::HostApp app{tdl::RunMode::application};

    World() {
        tdl::CoreMgr::Create(&app);
        tdl::CoreMgr::GetInstance().vnstates.push_back(std::make_shared<tdl::VNState>());
        auto& vars = tdl::CoreHelper::SysVars().userVars.getCurVal(false);
        tdl::CLogMgr::Create();
        tdl::CVarParserMgr::Create();
        auto list = std::make_shared<tdl::Calc::ListToken>();
        list->elements = {std::make_shared<Token>(1.0), Token::MakeString(L"a{{b}}"), std::make_shared<Token>(2.5)};
        auto map = std::make_shared<tdl::Calc::HashMapToken>();
        map->entries.emplace(L"k", list);
        map->entries.emplace(L"", std::make_shared<Token>(7.0));
        vars[L"l"].value = list;
        vars[L"m"].value = map;
        vars[L"n"].value = std::make_shared<Token>(5.0);
        vars[L"s"].value = Token::MakeString(L"x\" + tdDevTestFunction(l) + \"");
        vars[L"b"].value = Token::MakeTrue();
    }
};

// Bytes are characters; 0xFF followed by k reaches the placeholder plane, 0xFE followed by
// two bytes any character of the basic plane.
std::wstring Text(const std::uint8_t* data, std::size_t size) {
    std::wstring text;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 1 < size) {
            text += static_cast<wchar_t>(0xF0000 + data[++i]);
        } else if (data[i] == 0xFE && i + 2 < size) {
            text += static_cast<wchar_t>(data[i + 1] << 8 | data[i + 2]);
            i += 2;
        } else {
            text += static_cast<wchar_t>(data[i]);
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World* world = new World;  // kept to the end: destructors may run after exit
    (void)world;
    if (size == 0) return 0;
    auto& mgr = tdl::CVarParserMgr::GetInstance();
    const std::wstring text = Text(data + 1, size - 1);
    switch (data[0] % 9) {
        case 0: mgr.GetVarParser()->Evaluate(text, true); break;
        case 1: mgr.EvalBracesInText(text, true); break;
        case 2: mgr.EvalParenthesesInText(text, true); break;
        case 3: mgr.EvalToString(text); break;
        case 4: mgr.EvalToNumber(text); break;
        case 5: mgr.EvalTextWithParentheses(text); break;
        case 6: Token::Str2Token(text)->GetText(); break;
        case 7: mgr.EvalText(text); break;
        default: {
            pugi::xml_document doc;
            const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
            if (doc.load_string(bytes.c_str())) {
                const tdl::VNVar var = tdl::VNVar::CreateFromData(doc.first_child());
                pugi::xml_document out;
                pugi::xml_node root = out.append_child("root");
                // Only that writing survives any value: its answer is not the point.
                std::ignore = var.SaveObjToData(root, L"v");
            }
            break;
        }
    }
    return 0;
}
