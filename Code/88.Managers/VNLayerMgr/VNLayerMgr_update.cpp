#include <tuple>

#include "90.Utility/Foundation/WideFormat.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NObj.h"
#include "88.Managers/Dialog/NDialog.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ParserMgr/ScriptServices.h"
#include "88.Managers/VNLayerMgr/VNLayerMgr.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Time/SteadyClock.h"

// The VN layer's frame: system events, the dialog, the text reading method (automatic
// reading and skipping release a parser that stopped at the end of a text), the parsers.

namespace tdl {

namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;
// The value outside the three methods that is left alone without a message.
constexpr int kReadMethodIgnored = 3;

// Whether a voice object exists. The search logs nothing, so the log is left switched as
// it is: switching the process-wide log off around it would drop other threads' lines.
bool AnyVoiceObject() { return !getObjsWithNType(NType::sound_voice).empty(); }

void ReleaseIfStopped(Parser* parser) {
    if (parser && parser->getParserState() == ParserState::PARSE_FIN)
        std::ignore = parser->setParserState(ParserState::PARSE_CONT);
}

}  // namespace

void CVNLayerMgr::Update(double dt) {
    ProcessSystemEvents();
    if (NDialog::Exists()) NDialog::GetInstance().Update();
    ApplyTextreadMethod();
    CParserMgr::GetInstance().Continue(dt);
}

void CVNLayerMgr::ApplyTextreadMethod() {
    CParserMgr& parsers = CParserMgr::GetInstance();
    parsers.MainParser()->UpdateCurReadlineTracker();
    const int method = static_cast<int>(CoreHelper::SysVars().sysTextReadMethod);
    ScriptServices* services = ScriptServices::InstalledOrNull();
    const std::optional<ScriptServices::TextArea> textArea =
        services && (method == static_cast<int>(TextReadMethod::automatic) ||
                     method == static_cast<int>(TextReadMethod::skip))
            ? services->CurrentTextArea()
            : std::nullopt;
    const bool hasTextArea = textArea.has_value();
    const bool displaying = hasTextArea && textArea->displaying;
    switch (method) {
        case static_cast<int>(TextReadMethod::normal):
        case kReadMethodIgnored: return;
        case static_cast<int>(TextReadMethod::skip):
            if (!displaying) ReleaseIfStopped(parsers.CurParser());
            return;
        case static_cast<int>(TextReadMethod::automatic): break;
        default:
            LogOrPrint(fmt::format(L"(ApplyTextreadMethod) INVALID STEXT READ METHOD: {}", method), LOG_ERROR);
            return;
    }
    Parser* current = parsers.CurParser();
    if (displaying || (hasTextArea && (!current || current->getParserState() != ParserState::PARSE_FIN))) return;
    if (AnyVoiceObject()) return;
    const std::int64_t now = platform::SteadyNowNs();
    if (hasTextArea && _autoWaitRestart) _autoWaitStartNs = now;
    const std::int64_t elapsedMs = (now - _autoWaitStartNs) / kNsPerMs;
    const auto& vars = CoreHelper::SysVars().userVars.getCurVal(true);
    const auto wait = vars.find(L"vn_sysAutoWait");
    const auto waitMs = static_cast<std::int64_t>(wait == vars.end() ? 0.0 : wait->second.GetNumber());
    if (hasTextArea && elapsedMs < waitMs) {
        _autoWaitRestart = false;
        return;
    }
    ReleaseIfStopped(current);
    _autoWaitRestart = true;
}

}  // namespace tdl
