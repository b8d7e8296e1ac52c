#include "88.Managers/CommandMgr/CommandMgr.h"

#include <algorithm>
#include <array>
#include <utility>

#include <pugixml.hpp>

#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/HelperXmlParse.h"
#include "89.Misc/Helper_xml.h"
#include "89.Misc/SettingsProblem.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/Statics.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/Log/StartupError.h"

namespace tdl {

namespace {

using KeywordMap = std::unordered_map<tstring, KeywordTexts>;

// The type keywords that name no creating command.
const std::array<std::pair<NType, const wchar_t*>, 3> kStaticTypeKeywords{{
    {NType::all, L"all"},
    {NType::sysBacklog, L"backlog"},
    {NType::sysCamera, L"camera"},
}};

// The English names of the commands that create objects, by the kind of object they
// create; empty for a kind no command creates.
constexpr std::pair<NType, const wchar_t*> kTypeCommands[] = {
#define TDL_OBJECT_TYPE(name, number, loader, creatingCommand) {NType::name, creatingCommand},
#include "80.Obj/00/ObjectTypes.def"
#undef TDL_OBJECT_TYPE
};

// 'a', 'b' and 'c'.
tstring QuotedList(const std::vector<tstring>& words) {
    tstring list;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) list += i + 1 == words.size() ? L" and " : L", ";
        list += L"'" + words[i] + L"'";
    }
    return list;
}

tstring Attribute(const pugi::xml_node& node, const char* name) {
    return NHelper::utf8ToWide(node.attribute(name).value());
}

// One keyword per child element (its key in `name`), one text per grandchild (`lang`,
// `value`); the last text in the current language becomes the current one.
void ApplyKeywordSection(const pugi::xml_node& section, const tstring& lang, KeywordMap& into) {
    for (const pugi::xml_node& keyword : section.children()) {
        if (keyword.type() != pugi::node_element) continue;
        const tstring key = NHelper::trim(Attribute(keyword, "name"));
        if (key.empty()) continue;
        KeywordTexts& texts = into[key];
        texts.current = key;
        texts.accepted.insert(key);
        for (const pugi::xml_node& text : keyword.children()) {
            if (text.type() != pugi::node_element) continue;
            const tstring value = Attribute(text, "value");
            if (Attribute(text, "lang") == lang) texts.current = value;
            texts.accepted.insert(value);
        }
    }
}

// One command per child element (its English name in `cmd`), one name per grandchild
// (`lang`, `name`); a name ends at its first space, so a remark may follow it.
void ApplyCommandNames(const pugi::xml_node& section, const tstring& lang, const CCommandMgr::Data& data) {
    for (const pugi::xml_node& element : section.children()) {
        if (element.type() != pugi::node_element) continue;
        const tstring cmd = NHelper::trim(Attribute(element, "cmd"));
        if (cmd.empty()) continue;
        const auto found = data.commandMap.find(cmd);
        if (found == data.commandMap.end()) {
            LogOrPrint(fmt::format(L"skipping Command cmd=\"{}\"", cmd), LOG_INFO);
            continue;
        }
        tstring main = cmd;
        std::unordered_set<tstring> aliases{cmd};
        for (const pugi::xml_node& nameNode : element.children()) {
            if (nameNode.type() != pugi::node_element) continue;
            tstring name = Attribute(nameNode, "name");
            name.erase(std::min(name.find(L' '), name.size()));
            if (Attribute(nameNode, "lang") == lang) main = name;
            aliases.insert(name);
        }
        found->second->Reset_WithCommandTokens(main, aliases);
    }
}

// The static type words that the file's Types section does not define. An entry the file
// defined accepts at least its key; the type map's rebuild leaves an empty one for a word
// the file lacks.
std::vector<tstring> MissingStaticTypeWords(const CCommandMgr::Data& data) {
    std::vector<tstring> missing;
    for (const auto& [type, keyword] : kStaticTypeKeywords) {
        const auto found = data.typeStringMap.find(keyword);
        if (found == data.typeStringMap.end() || found->second.accepted.empty()) missing.emplace_back(keyword);
    }
    return missing;
}

// The keys of the Types section that are neither a static type word nor the English name
// of a creating command, in the order of their texts.
std::vector<tstring> UnknownTypeWords(const CCommandMgr::Data& data) {
    const auto known = [&](const tstring& key) {
        return std::ranges::any_of(kStaticTypeKeywords, [&](const auto& entry) { return key == entry.second; }) ||
               std::ranges::any_of(kTypeCommands, [&](const auto& entry) {
                   const NCommand* command = data.CommandNamed(entry.second);
                   return command && command->_english_name == key;
               });
    };
    std::vector<tstring> unknown;
    for (const auto& [key, texts] : data.typeStringMap) {
        if (!known(key)) unknown.push_back(key);
    }
    std::ranges::sort(unknown);
    return unknown;
}

// Why the command file named by the settings gave no stream.
tstring CommandFileProblem(const pugi::xml_node& settings, const tstring& path) {
    if (tstring problem = NHelperXML::RequiredSettingProblem(settings, "CommandFile"); !problem.empty()) return problem;
    CStreamLoadMgr& loader = CStreamLoadMgr::GetInstance();
    if (tstring problem = NHelperXML::UnreadFileProblem(path, loader.UnreadFault(NFilepath(path), StreamDirectory::read));
        !problem.empty()) {
        return problem;
    }
    if (loader.HasFile(NFilepath(path), StreamDirectory::read)) return path + L" is empty";
    return fmt::format(L"{} does not exist (named by CommandFile in {})", path, NHelperXML::SettingsFileName());
}

}  // namespace

CCommandMgr::CCommandMgr() = default;

CCommandMgr::~CCommandMgr() { LogOrPrint(L"[~CCommandMgr] DESTRUCTION COMPLETE", LOG_INFO); }

bool CCommandMgr::Init() {
    BuildCommandTable();

    NHelperXML::ConfigSettings config = NHelperXML::getConfigSettings();
    // Without the settings element there is nothing to default: saving would write an
    // empty settings file over the project's own (its loader has reported the failure).
    if (!config.node) {
        if (const tstring problem = NHelperXML::SettingsFileProblem(); !problem.empty()) StartupError::Record(problem);
        return false;
    }
    pugi::xml_attribute langAttribute = NHelperXML::getOrAddAttribute(config.node, L"lang").first;
    tstring lang = NHelperXML::fromXml(langAttribute.value());
    if (lang.empty()) {
        lang = L"jap";
        langAttribute.set_value("jap");
        // The file the author wrote changes under their hands: say so where they look.
        const tstring settingsFile = NHelperXML::SettingsFileName();
        LogOrPrint(fmt::format(L"{}: <Settings> names no lang, so the command language is 'jap', and lang=\"jap\" is "
                               L"written into the file",
                               settingsFile),
                   LOG_WARNING);
        if (!NHelperXML::SaveConfigFile(*config.document)) {
            StartupError::Record(settingsFile +
                                 L": <Settings> names no lang, and the file cannot be written to add it");
            ReportFailedCheck("NHelperXML::SaveConfigFile(config)", __FILE__, __LINE__, __func__, std::string());
            platform::BreakIfDebuggerAttached();
            return false;
        }
    }

    const tstring path = CONFIG_FOLDER + NHelperXML::fromXml(config.node.attribute("CommandFile").value());
    CStreamLoadMgr& loader = CStreamLoadMgr::GetInstance();
    // Refused by its size before it is read, which would take the memory of a file of any size.
    if (const auto bytes = loader.StoredBytes(NFilepath(path), StreamDirectory::read);
        bytes && *bytes > NHelperXML::kMaxFileBytes) {
        StartupError::Record(NHelperXML::TooLargeToRead(path, *bytes));
        return false;
    }
    const std::shared_ptr<NStream> stream =
        loader.get_stream(NFilepath(path), StreamLifetime::temporary, StreamDirectory::read);
    if (!stream) StartupError::Record(CommandFileProblem(config.node, path));
    if (!TDL_CHECK(stream)) return false;
    return ApplyCommandFile(stream->content(), lang, path);
}

void CCommandMgr::BuildCommandTable() {
    _commands = std::make_unique<CommandTable>();
    for (const auto& [slot, handler] : _handlers) ((*_commands).*slot)->_execfunc = handler;
}

bool CCommandMgr::ApplyCommandFile(std::string_view xml, const tstring& lang, const tstring& path) {
    // Its document would cost several times the file, as any XML file's does.
    if (xml.size() > NHelperXML::kMaxFileBytes) {
        StartupError::Record(NHelperXML::TooLargeToRead(path, xml.size()));
        return false;
    }
    pugi::xml_document document;
    // Reading what a broken file still gave would leave the scripts half renamed without
    // a word; the project must mend the file first.
    if (const tstring problem = NHelperXML::ParseDocument(document, xml); !problem.empty()) {
        StartupError::Record(NHelperXML::NotValidXml(path, problem));
        return false;
    }
    const pugi::xml_node root = document.child("ScriptStrings");
    ApplyKeywordSection(root.child("Keywords").child("Types"), lang, _data.typeStringMap);
    ApplyKeywordSection(root.child("Keywords").child("CmdOptions"), lang, _data.cmdOptionMap);
    ApplyCommandNames(root.child("Commands"), lang, _data);
    // The engine still starts: that kind of object simply has no word the scripts can name
    // it by. Said once, in the author's terms: the file is theirs, not a fault of the engine.
    if (const std::vector<tstring> missing = MissingStaticTypeWords(_data); !missing.empty()) {
        LogOrPrint(
            fmt::format(L"{}: the type {} {} {} missing for lang '{}'", path, missing.size() == 1 ? L"word" : L"words",
                        QuotedList(missing), missing.size() == 1 ? L"is" : L"are", lang),
            LOG_ERROR);
    }
    const std::vector<tstring> unknown = _commands ? UnknownTypeWords(_data) : std::vector<tstring>();
    if (!unknown.empty()) {
        StartupError::Record(
            fmt::format(L"{}: <Types> names {}, which {} no type word (the type words are all, "
                        L"backlog, camera and the English names of the commands that create objects)",
                        path, QuotedList(unknown), unknown.size() == 1 ? L"is" : L"are"));
    }
    RebuildTypeMap();

    if (!TDL_CHECK(_data.typeStringMap.size() == _data.typeMap.size())) return false;
    return true;
}

void CCommandMgr::RebuildTypeMap() {
    _data.typeMap.clear();
    // A static word the file lacks (already told) gets an empty entry that accepts no text.
    for (const auto& [type, keyword] : kStaticTypeKeywords) _data.typeMap[type] = _data.typeStringMap[keyword];
    if (!_commands) return;
    for (const auto& [type, english] : kTypeCommands) {
        const NCommand* command = _data.CommandNamed(english);
        if (!command) continue;
        KeywordTexts& texts = _data.typeStringMap[command->_english_name];
        texts.current = command->_token_name;
        texts.accepted.insert(command->_names.begin(), command->_names.end());
        _data.typeMap[type] = texts;
    }
}

void CCommandMgr::SetHandler(CommandSlot slot, NCommand::Handler handler) {
    if (_commands) ((*_commands).*slot)->_execfunc = handler;
    _handlers.emplace_back(slot, std::move(handler));
}

void CCommandMgr::RunWithAnEmptyLine(CommandSlot command) { RunHandler(command, ParseInfo()); }

CommandResult CCommandMgr::RunHandler(CommandSlot command, const ParseInfo& info) {
    if (!Exists()) return CommandResult::not_implemented;
    CommandTable* table = GetInstance().Commands();
    if (!table) return CommandResult::not_implemented;
    return ((*table).*command)->_execfunc(info);
}

const NCommand* CCommandMgr::Data::CommandNamed(const tstring& english) const {
    const auto found = commandMap.find(english);
    return found == commandMap.end() ? nullptr : found->second.get();
}

CommandTable* CCommandMgr::Commands() {
    if (!TDL_CHECK(_commands)) return nullptr;
    return _commands.get();
}

void createCommand(std::shared_ptr<NCommand>& member, const tstring& name, NCommand::Handler handler,
                   const std::vector<tstring>& suffixes, std::int32_t min, std::int32_t max, std::int32_t prefix) {
    if (!TDL_CHECK(CCommandMgr::Exists())) return;
    auto command = std::make_shared<NCommand>(name, std::move(handler), suffixes, min, max, prefix);
    CCommandMgr::Data& data = CCommandMgr::GetInstance()._data;
    data.commandMap[name] = command;
    if (prefix == 1) {
        data.prefixCommandMap.emplace(name, command);
    } else {
        data.commandTokenMap.emplace(name, command);
        for (const tstring& suffix : suffixes) data.commandTokenMap.emplace(name + suffix, command);
    }
    member = std::move(command);
}

}  // namespace tdl
