#include <fmt/xchar.h>
#include <pugixml.hpp>

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <utility>

#include "00.Core/CoreHelper.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Camera/NCamera.h"
#include "80.Obj/System/Cursor/NCursor.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "88.Managers/CSVMgr/CSVMgr.h"
#include "88.Managers/ColliderMgr/ColliderMgr.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/GameStateMgr/RollbackDocument.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/PathfinderMgr/PathfinderMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "88.Managers/TweenMgr/TweenMgr.h"
#include "88.Managers/VarParserMgr/HeldTexts.h"
#include "88.Managers/VarParserMgr/ValueBounds.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperTime.h"
#include "89.Misc/Helper_xml.h"
#include "89.Misc/XmlMemoryWatch.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/ScriptSide/ScriptSide.h"
#include "Platform/Gl/TextureParameters.h"
#include "Platform/Time/SteadyClock.h"

// The save writer: one document of the whole running story, written as a slot file with
// its screenshot, or kept in memory as a rollback point.

namespace tdl {

struct CGameStateMgr::Screenshot {
    std::shared_ptr<Texture> texture;
};

namespace {

tstring SaveDate() {
    tstring format;
    if (CVarParserMgr::Exists()) {
        const std::shared_ptr<Calc::Token> value =
            CVarParserMgr::GetInstance().getVariableValue(L"vn_save_time_format", false);
        if (value) format = NHelper::removeQuotes(value->GetText());
    }
    return NHelper::getCurrentTimeString(format);
}

// What a load menu lists of the slot: the date, and the line the current text area shows,
// on one line unless the save-text method keeps its line breaks.
void AppendInfo(pugi::xml_node doc) {
    pugi::xml_node info = doc.append_child("Info");
    NHelperXML::appendTextAttribute(info, "date", SaveDate());
    if (!CoreHelper::SysVars_Exists()) return;
    SysVars& sys = CoreHelper::SysVars();
    const std::shared_ptr<NTextbox> textarea = sys.GetCurUseTextarea();
    if (!textarea) return;
    tstring text = textarea->GetState().laid_out_text;
    if (sys.save_text_method.getCurVal(true) == SaveTextMethod::line_breaks_to_spaces) {
        std::ranges::replace(text, L'\n', L' ');
    }
    NHelperXML::appendTextAttribute(info, "text", text);
}

// Whether the frame can be scaled to that size at all, asked before anything is drawn or held.
bool ScreenshotSizeAllowed(int width, int height) {
    return width > 0 && height > 0 && platform::gl::TextureSizeProblem(width, height).empty() &&
           platform::Image::StrideFor(platform::PixelFormat::RGBA8, width, height,
                                      platform::Image::kDefaultRowAlignment);
}

void Render() { ScriptSide::Installed().RenderNow(); }

// The most text the variables of a save document may hold, in characters: a character takes
// a byte of the file at least, so a slot holding more could never be written.
constexpr std::size_t kMaxVariableTextCharacters = NHelperXML::kMaxFileBytes;

void LogScreenshotFailed(const NFilepath& slot) {
    LogOrPrint(fmt::format(L"ERROR. failed to save screenshot. slot: {}", slot.GetText()), LOG_ERROR);
}

}  // namespace

CGameStateMgr::Document CGameStateMgr::BuildSaveDocument(GlobalVarsRecord globals, SysVarsElement sysVars,
                                                         HeldTexts* held) {
    auto doc = std::make_shared<pugi::xml_document>();
    std::optional<HeldTexts::Writing> holding;
    if (held) holding.emplace(*doc, *held);
    pugi::xml_node root = *doc;
    AppendInfo(root);
    if (!TDL_CHECK_AS(CParserMgr::Exists() && CParserMgr::GetInstance().SaveToData(root),
                      "CParserMgr::GetInstance().SaveToData(doc)")) {
        return nullptr;
    }
    if (!TDL_CHECK_AS(CCSVMgr::Exists() && CCSVMgr::GetInstance().SaveToData(root),
                      "CCSVMgr::GetInstance().SaveToData(doc)")) {
        return nullptr;
    }
    if (!TDL_CHECK_AS(CObjMgr::Exists() && CObjMgr::GetInstance().SaveToData(root),
                      "CObjMgr::GetInstance().SaveToData(doc)")) {
        return nullptr;
    }
    if (!TDL_CHECK_AS(CTweenMgr::Exists() && CTweenMgr::GetInstance().SaveToData(root),
                      "CTweenMgr::GetInstance().SaveToData(doc)")) {
        return nullptr;
    }
    if (!TDL_CHECK_AS(CColliderMgr::Exists() && CColliderMgr::GetInstance().SaveToData(root),
                      "CColliderMgr::GetInstance().SaveToData(doc)")) {
        return nullptr;
    }
    if (!TDL_CHECK_AS(CPathfinderMgr::Exists() && CPathfinderMgr::GetInstance().SaveToData(root),
                      "CPathfinderMgr::GetInstance().SaveToData(doc)")) {
        return nullptr;
    }
    pugi::xml_node sysEntities = root.append_child("SysEntities");
    if (const auto& backlog = CoreHelper::Entities().pBacklog) {
        pugi::xml_node backlogNode = sysEntities.append_child("Backlog");
        if (!TDL_CHECK_AS(backlog->SaveObjToDataDFS(backlogNode), "pBacklog->SaveObjToDataDFS(backlog_node)")) {
            return nullptr;
        }
    }
    // The loader cannot do without the camera and the cursor: a slot without them is no save.
    const auto& camera = CoreHelper::Entities().pCamera;
    if (!TDL_CHECK_AS(camera != nullptr, "entities.pCamera")) return nullptr;
    pugi::xml_node cameraNode = sysEntities.append_child("Camera");
    if (!TDL_CHECK_AS(camera->SaveObjToDataDFS(cameraNode), "pCamera->SaveObjToDataDFS(camera_node)")) {
        return nullptr;
    }
    const auto& cursor = CoreHelper::Entities().pMouseCursor;
    if (!TDL_CHECK_AS(cursor != nullptr, "entities.pMouseCursor")) return nullptr;
    pugi::xml_node cursorNode = sysEntities.append_child("MouseCursor");
    if (!TDL_CHECK_AS(cursor->SaveObjToDataDFS(cursorNode), "pMouseCursor->SaveObjToDataDFS(cursor_node)")) {
        return nullptr;
    }
    // Its failure has been reported by its own check; the slot is still worth keeping.
    if (sysVars == SysVarsElement::written && CoreHelper::SysVars_Exists()) {
        CoreHelper::SysVars().SaveToData(root, globals);
    }
    return doc;
}

std::optional<CGameStateMgr::Screenshot> CGameStateMgr::SaveScreenshot(const NFilepath& slot, int width, int height) {
    CoreVars& core = CoreHelper::CoreVars();
    if (!TDL_CHECK_AS(core.engineState == EngineState::normal, "engineState == EngineState::normal")) {
        return std::nullopt;
    }
    if (!ScreenshotSizeAllowed(width, height)) return std::nullopt;
    core.engineState = EngineState::save_screenshot;
    Render();
    HostApp* app = CoreHelper::App();
    std::optional<platform::Image> frame = app ? app->ReadFrame() : std::nullopt;
    core.engineState = EngineState::normal;

    Screenshot shot{std::make_shared<Texture>()};
    const bool scaled = frame && shot.texture->loadFromData(std::move(*frame)) && shot.texture->resize({width, height});
    Render();
    if (!scaled) {
        LogOrPrint(fmt::format(L"no frame to take the screenshot of: {}", slot.GetText()), LOG_ERROR);
        return std::nullopt;
    }
    return shot;
}

bool CGameStateMgr::WriteSlotFiles(const NFilepath& slot, const pugi::xml_document& doc,
                                   const std::optional<Screenshot>& shot) {
    const tstring filename = slot.GetText() + L".xml";
    const std::int64_t start = platform::SteadyNowNs();
    // A document the file cannot hold (too large, too deep) or a write the disk refuses is the
    // game's data, not a fault of the engine's: SaveFile says why, and the slot stays as it was.
    if (!NHelperXML::SaveFile(doc, NFilepath(filename))) return false;
    NHelper::CalcTimePassed(start, fmt::format(L"save: xml. {}", filename));
    if (!shot) return true;
    // The picture follows its document: written only once the document is in place, and
    // never left showing an earlier game beside it.
    const tstring picture = slot.GetText() + L".png";
    if (shot->texture->saveAsPng(picture)) return true;
    if (CStreamLoadMgr::Exists())
        std::ignore = CStreamLoadMgr::GetInstance().RemoveFile(NFilepath(picture), StreamDirectory::write);
    LogScreenshotFailed(slot);
    return false;
}

bool CGameStateMgr::VariableTextsFit(const NFilepath& slot, bool in_memory) {
    // Counted before anything is built: a text of megabytes copied into a hundred variables
    // would take gigabytes as a document, which a file could never hold anyway.
    std::unordered_set<const Calc::Token*> heldOnce;
    std::unordered_set<const Calc::Token*>* held = in_memory ? &heldOnce : nullptr;
    std::size_t characters = 0;
    const auto count = [&](const VNVarTable& vars, VNVarRange range) {
        for (const auto& entry : vars) {
            if (entry.second.range == range && entry.second.value) {
                characters += Calc::ValueBounds::TextCharacters(*entry.second.value, held);
            }
        }
    };
    if (CoreHelper::SysVars_Exists()) count(CoreHelper::SysVars().userVars.getCurVal(true), VNVarRange::DATA);
    if (CParserMgr::Exists()) {
        for (const auto& parser : CParserMgr::GetInstance()._parserDeque) {
            count(parser->Variables.getCurVal(true), VNVarRange::TEMP_LOCAL);
        }
    }
    if (!in_memory) return VariableTextFitsFile(slot.GetText() + L".xml", characters);
    if (characters <= kMaxVariableTextCharacters) return true;
    LogOrPrint(fmt::format(L"rollback point '{}' is too large to keep: its variables hold {} characters of text (at "
                           L"most {})",
                           slot.GetText(), characters, kMaxVariableTextCharacters),
               LOG_ERROR);
    return false;
}

bool CGameStateMgr::VariableTextFitsFile(const tstring& file, std::size_t characters) {
    if (characters <= kMaxVariableTextCharacters) return true;
    LogOrPrint(fmt::format(L"'{}' is too large to write: its variables hold {} characters of text (at most {})", file,
                           characters, kMaxVariableTextCharacters),
               LOG_ERROR);
    return false;
}

bool CGameStateMgr::saveSaveData(const NFilepath& slot, SaveDataOptions options) {
    const std::int64_t start = platform::SteadyNowNs();
    if (!TDL_CHECK_AS(CoreHelper::CoreVars().engineState == EngineState::normal,
                      "engineState == EngineState::normal")) {
        return false;
    }
    // The picture is of the frame the player sees now; it is written with the document.
    std::optional<Screenshot> shot;
    if (!options.in_memory && options.take_screenshot) {
        shot = SaveScreenshot(slot, options.screenshot_width, options.screenshot_height);
        if (!shot) {
            LogScreenshotFailed(slot);
            return false;
        }
    }
    const tstring filename = slot.GetText() + L".xml";
    if (!VariableTextsFit(slot, options.in_memory)) return false;
    LogOrPrint(tstring(L"\nSAVE STARTED"), LOG_INFO);
    // A document with values missing is no save, nor is one memory ran out making: the slot or
    // the last point stays as it was, and the game goes on.
    const auto refuseRanOut = [&] {
        if (options.in_memory) {
            LogOrPrint(
                fmt::format(L"rollback point '{}' cannot be kept: memory ran out while it was made", slot.GetText()),
                LOG_ERROR);
        } else {
            LogOrPrint(fmt::format(L"'{}' cannot be written: memory ran out while it was made", filename), LOG_ERROR);
        }
        return false;
    };
    const NHelperXML::XmlMemoryWatch memory;
    HeldTexts held;
    Document doc;
    memory.Run([&] {
        doc = BuildSaveDocument(GlobalVarsRecord::record, SysVarsElement::written, options.in_memory ? &held : nullptr);
    });
    if (memory.RanOut()) return refuseRanOut();
    if (!doc) return false;
    NHelper::CalcTimePassed(start, fmt::format(L"save: in-memory. {}", filename));

    if (options.in_memory) {
        const RollbackDocument* previous = _rollback_points.empty() ? nullptr : _rollback_points.front().second.get();
        memory.Run([&] {
            _rollback_points.emplace_front(slot.GetText(), RollbackDocument::Pack(*doc, previous, std::move(held)));
        });
        if (memory.RanOut()) return refuseRanOut();
    } else {
        if (!WriteSlotFiles(slot, *doc, shot)) return false;
        if (!TDL_CHECK_AS(CParserMgr::GetInstance().HasMainParser() &&
                              CParserMgr::GetInstance().MainParser()->SaveCurReadlineTracker(),
                          "tdl::CParserMgr::GetInstance().MainParser().SaveCurReadlineTracker()")) {
            return false;
        }
        SaveGlobalInfo(false);
    }
    LogOrPrint(tstring(L"SAVE COMPLETE \n"), LOG_INFO);
    NHelper::CalcTimePassed(start, fmt::format(L"save: overall. {}", filename));
    if (CTimeMgr::Exists()) CTimeMgr::GetInstance().ResetFrameTimers();
    return true;
}

}  // namespace tdl
