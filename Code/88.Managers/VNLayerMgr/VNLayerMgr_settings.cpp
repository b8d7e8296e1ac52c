#include <tuple>

#include "90.Utility/Foundation/WideFormat.h"

#include <charconv>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "00.Core/CoreHelper.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/CommandMgr/ParseInfo.h"
#include "88.Managers/Dialog/NDialog.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/GameStateMgr/RecordedGlobals.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ResourceMgrs/TextureMgr/PictureImport.h"
#include "88.Managers/VNLayerMgr/VNLayerMgr.h"
#include "88.Managers/VarParserMgr/Token.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/Helper_xml.h"
#include "89.Misc/SettingsProblem.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/Log/StartupError.h"
#include "Platform/Text/Utf8.h"

// The project settings file (Config/settings.xml): the core's settings, the defaults of a
// few line-tracked system settings, the eleven settings variables, and the initial script.

namespace tdl {

namespace {

// A window mode of 1 when the settings name none.
constexpr const wchar_t* kDefaultWindowMode = L"1";

using NHelperXML::fromXml;
using NHelperXML::getOrAddAttribute;
using NHelperXML::toXml;

// A Settings key the start-up reads with its default and writes back in the library's form.
bool ReadBackBool(pugi::xml_node settings, const wchar_t* name, bool fallback) {
    pugi::xml_attribute attribute = getOrAddAttribute(settings, name).first;
    const bool value = attribute.as_bool(fallback);
    attribute.set_value(value);
    return value;
}

std::uint8_t ReadBackByte(pugi::xml_node settings, const wchar_t* name, int fallback) {
    pugi::xml_attribute attribute = getOrAddAttribute(settings, name).first;
    const int value = attribute.as_int(fallback);
    attribute.set_value(value);
    return static_cast<std::uint8_t>(value);
}

// The most pixels one picture may have: a whole number above 0. Any other value is reported
// and the default stands in for it.
std::uint64_t ReadBackPixelBudget(pugi::xml_node settings) {
    constexpr const wchar_t* kName = L"sysMaxImagePixels";
    pugi::xml_attribute attribute = getOrAddAttribute(settings, kName).first;
    const std::string_view text = attribute.value();
    std::uint64_t pixels = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pixels);
    if (error != std::errc() || end != text.data() + text.size() || pixels == 0) {
        pixels = PictureImport::kDefaultMaxPixels;
        if (!text.empty()) {
            LogOrPrint(fmt::format(L"{}: {} on <Settings> must be a whole number above 0, not '{}'; pictures of up to "
                                   L"{} pixels load",
                                   NHelperXML::SettingsFileName(), kName, NHelper::utf8ToWideEscaped(text), pixels),
                       LOG_WARNING);
        }
    }
    attribute.set_value(static_cast<unsigned long long>(pixels));
    return pixels;
}

struct SettingsVarDefault {
    const wchar_t* name;
    bool isBool;
    float value;
};

// The settings variables in the order they are read; the volumes and flags in percent and
// on/off, the speeds as the text boxes take them, the automatic-reading wait in ms.
constexpr SettingsVarDefault kSettingsVars[] = {
    {L"vn_sysMasterVolume", false, 100.0f}, {L"vn_sysBgmVolume", false, 100.0f},   {L"vn_sysSfxVolume", false, 100.0f},
    {L"vn_sysVoiceVolume", false, 100.0f},  {L"vn_sysMasterVolumeOn", true, 1.0f}, {L"vn_sysBgmVolumeOn", true, 1.0f},
    {L"vn_sysSfxVolumeOn", true, 1.0f},     {L"vn_sysVoiceVolumeOn", true, 1.0f},  {L"vn_sysTextSpeed", false, 30.0f},
    {L"vn_sysAutoSpeed", false, 50.0f},     {L"vn_sysAutoWait", false, 4500.0f},
};
// Read so far when each type test runs: after the master volume, after its on/off flag.
constexpr std::size_t kNumberTestAfter = 1;
constexpr std::size_t kBoolTestAfter = 5;

VNVar DefaultOf(const SettingsVarDefault& entry) {
    return entry.isBool ? VNVar(entry.value != 0.0f, VNVarRange::SYSTEM) : VNVar(entry.value, VNVarRange::SYSTEM);
}

// Why the main parser could not start on the initial script the settings name.
tstring InitialScriptProblem(const pugi::xml_node& settings) {
    if (tstring problem = NHelperXML::RequiredSettingProblem(settings, "InitialScript"); !problem.empty()) {
        return problem;
    }
    return fmt::format(L"{}: the InitialScript '{}' on <Settings> names no script in Data/Scripts/",
                       NHelperXML::SettingsFileName(),
                       NHelper::utf8ToWideEscaped(settings.attribute("InitialScript").value()));
}

// Why the host refused the window size the settings ask for.
tstring WindowSizeProblem(const pugi::xml_node& settings, CoreMath::Vector2<int> size) {
    for (const auto& [name, value] : {std::pair{"Width", size.x}, std::pair{"Height", size.y}}) {
        if (tstring problem = NHelperXML::RequiredSettingProblem(settings, name); !problem.empty()) return problem;
        if (value < 1) {
            return fmt::format(L"{}: {} on <Settings> must be a whole number of at least 1, not '{}'",
                               NHelperXML::SettingsFileName(), fromXml(name),
                               NHelper::utf8ToWideEscaped(settings.attribute(name).value()));
        }
    }
    return fmt::format(L"{}: the window size {}x{} (Width and Height on <Settings>) was refused; the log says why",
                       NHelperXML::SettingsFileName(), size.x, size.y);
}

}  // namespace

bool CVNLayerMgr::LoadSettingsVar(pugi::xml_node gameSettings, SysVars::UserVars& vars, const tstring& name,
                                  const std::function<void()>& setDefault) {
    for (pugi::xml_node child : gameSettings.children("vnvar")) {
        if (fromXml(child.attribute("name").value()) != name) continue;
        vars[name] = VNVar::CreateFromData(child);
        // An element that cannot be read gives an undefined value: the default stands in.
        const auto& value = vars[name].value;
        if (value && value->type != Calc::TokenType::UNDEFINED) return true;
        break;
    }
    setDefault();
    return true;
}

bool CVNLayerMgr::LoadSettingsVars(pugi::xml_node gameSettings, SysVars::UserVars& vars, bool reset) {
    for (;;) {
        if (reset) {
            gameSettings.remove_children();
        }
        bool typesHold = true;
        for (std::size_t i = 0; i < std::size(kSettingsVars) && typesHold; ++i) {
            const SettingsVarDefault& entry = kSettingsVars[i];
            LoadSettingsVar(gameSettings, vars, entry.name, [&] { vars[entry.name] = DefaultOf(entry); });
            const auto& value = vars[entry.name].value;
            if (i + 1 == kNumberTestAfter) typesHold = value && value->IsNumber();
            if (i + 1 == kBoolTestAfter) typesHold = value && value->IsBool();
        }
        if (typesHold) return true;
        LogOrPrint(L"vnvars in settings.xml have incorrect types. likely due to update. resetting to default values",
                   LOG_ERROR);
        // With no children left every variable takes its default, so this runs once more at most.
        reset = true;
    }
}

bool CVNLayerMgr::LoadSettings(bool atInit) {
    CoreVars& core = CoreHelper::CoreVars();
    SysVars& sys = CoreHelper::SysVars();
    SysVars::UserVars& vars = sys.userVars.getCurVal(true);

    pugi::xml_document document;
    if (!NHelperXML::LoadConfigFile(document)) return false;
    pugi::xml_node settings = document.child("Vantrelle").child("Settings");
    pugi::xml_node gameSettings = document.child("Vantrelle").child("GameSettings");
    if (!settings) {
        LogOrPrint(L"settings.xml has no Vantrelle/Settings element", LOG_ERROR);
        return false;
    }

    if (atInit) {
        getOrAddAttribute(settings, L"Version").first.set_value(CoreHelper::CoreVersion().c_str());
        core.novelTitle = fromXml(settings.attribute("NovelTitle").value());
        pugi::xml_attribute folder = getOrAddAttribute(settings, L"sysProjectFolder").first;
        tstring folderText = fromXml(folder.value());
        if (folderText.empty()) folderText = fromXml(getOrAddAttribute(settings, L"NovelTitle").first.value());
        folder.set_value(toXml(folderText).c_str());
        core.projectFolder = folderText;
        core.displayFPS = ReadBackBool(settings, L"displayFPS", true);
        core.displayRAM = ReadBackBool(settings, L"displayRAM", true);
        core.capUpdateDtToFixedUpdateDt = ReadBackBool(settings, L"cap_update_dt_to_fixed_update_dt", false);
        core.sysMemoryManagementType = ReadBackByte(settings, L"sysMemoryManagementType", 2);
        core.memoryAutoReleaseDisplayError = ReadBackBool(settings, L"memory_auto_release_display_error", true);
        PictureImport::SetMaxPixels(ReadBackPixelBudget(settings));
        core.fixedUpdateMethod = ReadBackByte(settings, L"FixedUpdateMethod", 0);
        core.copyDialogueToClipboard = ReadBackBool(settings, L"copy_dialogue_to_clipboard", false);
    }
    const auto autoWait = static_cast<TextAutoWaitMethod>(ReadBackByte(settings, L"TextAutoWaitMethodDefault", 2));
    if (atInit) sys.textAutoWait.clearHistory();
    sys.textAutoWait.setDefault(autoWait);

    vars[L"vn_system_name"] = VNVar(tstring(L"Windows"), VNVarRange::SYSTEM_NON_MODIFIABLE);
    LoadSettingsVars(gameSettings, vars, false);
    vars[L"vn_sysTextReadVersion"] = VNVar(0.0f, VNVarRange::SYSTEM);
    for (const wchar_t* name : {L"vn_sysTextAutoOn", L"vn_sysTextSkipOn", L"vn_sysTextNormalForce"}) {
        vars[name] = VNVar(false, VNVarRange::SYSTEM);
    }
    sys.sysTextSkipMethod = static_cast<std::uint8_t>(gameSettings.attribute("vn_sysTextSkipMethod").as_int(1));
    const int voicePlayType = gameSettings.attribute("vn_sysVoicePlayType").as_int(1);
    sys.sysVoicePlayConfig.clearHistory();
    sys.sysVoicePlayConfig.setDefault(SysVars::VoicePlayConfig{static_cast<std::uint8_t>(voicePlayType), 0});

    if (atInit) {
        gameSettings.remove_children();
        for (const auto& varPair : sys.userVars.getCurVal(true)) {
            if (varPair.second.range != VNVarRange::SYSTEM) continue;
            if (!varPair.second.SaveObjToData(gameSettings, varPair.first.c_str())) {
                ReportFailedCheck("varPair.second.SaveObjToData(gameSettings, varPair.first.c_str())", __FILE__,
                                  __LINE__, "LoadSettings", std::string());
                return false;
            }
        }
        // A settings file that cannot be written (a read-only folder) still lets the game
        // start on what was read; the save has said why in the log.
        std::ignore = NHelperXML::SaveConfigFile(document);
    }
    if (CInputMgr::Exists()) {
        // A load or a rollback brings the saved mouse variables, not the pointer: a button
        // under the resting pointer must still see it, and the cursor still follow it.
        CInputMgr& input = CInputMgr::GetInstance();
        if (atInit) {
            input.ResetMousePosition();
        } else {
            input.RestateMousePosition();
        }
    }
    sys.trimAllToCurLine();
    return CGameStateMgr::GetInstance().LoadGlobalVariables(sys);
}

bool CVNLayerMgr::Init() {
    if (!LoadSettings(true)) return false;
    NHelperXML::ConfigSettings config = NHelperXML::getConfigSettings();
    pugi::xml_node gameSettings =
        config.document ? config.document->child("Vantrelle").child("GameSettings") : pugi::xml_node();
    // A parser manager left from before goes; at a first start there is none to replace.
    if (CParserMgr::Exists()) {
        CParserMgr::Recreate();
    } else {
        CParserMgr::Create();
    }
    // A name that is not UTF-8 names no file the loader could find: no script is looked for.
    const std::optional<tstring> initial_script = platform::DecodeUtf8(config.node.attribute("InitialScript").value());
    if (!initial_script || !CParserMgr::GetInstance().Init(CoreHelper::SysVars(), *initial_script)) {
        StartupError::Record(InitialScriptProblem(config.node));
        ReportFailedCheck("CParserMgr::GetInstance().Init(CoreHelper::SysVars(), initial_script)", __FILE__, __LINE__,
                          "Init", std::string());
        return false;
    }
    std::ignore = CParserMgr::GetInstance().CurParser()->setParserState(ParserState::PARSE_CONT);

    const RunMode runMode = CoreHelper::CoreVars().runMode;
    if (runMode == RunMode::application || runMode == RunMode::editor) {
        const CoreMath::Vector2<int> size{config.node.attribute("Width").as_int(0),
                                          config.node.attribute("Height").as_int(0)};
        if (!CoreHelper::App()->SetWindowSize(size)) {
            StartupError::Record(WindowSizeProblem(config.node, size));
            return false;
        }
        tstring windowMode = fromXml(getOrAddAttribute(gameSettings, L"vn_sysWindowMode").first.value());
        if (windowMode.empty()) windowMode = kDefaultWindowMode;
        // The mode and size the game left last time; the command reports its own failures.
        std::ignore = CCommandMgr::RunHandler(&CommandTable::screen, ParseInfo(fmt::format(L"screen {}", windowMode)));
    }
    // A new engine asks no question of an earlier one; at a first start there is none to replace.
    if (NDialog::Exists()) {
        NDialog::Recreate();
    } else {
        NDialog::Create();
    }
    return true;
}

}  // namespace tdl
