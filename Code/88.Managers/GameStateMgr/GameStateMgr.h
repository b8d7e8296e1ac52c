#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "88.Managers/GameStateMgr/SaveDataOptions.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "90.Utility/Singleton/Singleton.h"
#include "90.Utility/tstring.h"

namespace pugi {
class xml_document;
}

namespace tdl {

class HeldTexts;
class RecordedGlobals;
class RollbackDocument;
class SysVars;
class Texture;
enum class GlobalVarsRecord : std::uint8_t;

// What the game keeps from one run to the next and along the story: the save folders, the
// slot files with their screenshots, the in-memory rollback points and the global document
// (SaveData/global0.xml, stored scrambled like every save file), which holds the variables
// of range GLOBAL under "GlobalVars" and the read-line tracker of the main scripts.
//
// A save document holds nine top-level elements side by side, always in the order of
// kSaveElements. Loads and rollbacks never run inside a command: they are queued on the
// core's event queue and replace the whole state when the frame drains it.
//
// Core thread only.
class CGameStateMgr : public CoreUtility::Singleton<CGameStateMgr> {
public:
    using Document = std::shared_ptr<pugi::xml_document>;
    // A rollback point: its name and its document, packed.
    using RollbackPoint = std::pair<tstring, std::shared_ptr<const RollbackDocument>>;

    // The top-level elements of a save document, in their order.
    static constexpr const char* kSaveElements[] = {"Info",           "Parsers",     "TextTables",
                                                    "Entities",       "CTweenMgr",   "CColliderMgr",
                                                    "CPathfinderMgr", "SysEntities", "SysVars"};

    CGameStateMgr();
    ~CGameStateMgr();
    CGameStateMgr(const CGameStateMgr&) = delete;
    CGameStateMgr& operator=(const CGameStateMgr&) = delete;

    // Makes "SaveData/" and "Screenshots/" in the write directory; false (after a failed
    // check naming the folder) when one cannot be made. Then the save files there are
    // signed as they are when this start made the installation's key (they were saved
    // before it had one), and so are those the host names to trust once.
    bool Init();
    // The frame's step: outside play mode there are no rollback points.
    void Update();
    // Whether the stored file of "SaveData/saveslot" + `slot` + ".xml" is a regular file in the
    // write directory that this installation signed as it is (an unsigned one is said).
    bool SaveExists(const tstring& slot);
    // Whether anything stands where that file goes: the file, signed or not, or something
    // else than a file (a folder, a pipe), which a load of the slot names instead of reading it.
    bool SlotTaken(const tstring& slot);
    // "SaveData/saveslot" + the number.
    static NFilepath SlotPath(std::int32_t slot);
    // Removes the file stored at `stored` in the write directory, only when it is a regular
    // file: what else stands there is left as it is, and the log says what it is ("'{shown}'
    // cannot be removed: it is a named pipe, not a file"), as it says a removal that fails.
    enum class Removal : std::uint8_t { removed, missing, refused };
    static Removal RemoveSaveFile(const NFilepath& stored, const tstring& shown);
    // Whether something else than a file stands at `stored` (a folder, a pipe, a device),
    // which no removal takes away; says so as RemoveSaveFile does.
    static bool RefuseIfNotAFile(const NFilepath& stored, const tstring& shown);

    // ---- the global document (GameStateMgr_global.cpp)

    // The global document, read from the global file on first use (empty when there is
    // none, or it cannot be read). Every call marks it changed: a caller takes it to write
    // into it.
    pugi::xml_document& GetGlobalDoc();
    // Rewrites "GlobalVars" with every GLOBAL variable of the current line; writes no file.
    // False, after its failed check, when a variable cannot be written; "GlobalVars" then
    // stays as it was.
    bool record_global_variables();
    // The variables "GlobalVars" lists as they were recorded, which a load reads back
    // instead of their text; holds none until they are recorded.
    const RecordedGlobals& GlobalVarsRecorded() const { return *_recorded_globals; }
    // Writes the global file when a document is held and it changed (or `force`); true
    // without writing when there is nothing to write. The global variables are recorded
    // first; a file that could not hold them as they are (they could not be recorded, they
    // hold more text than a file may, memory ran out) is not written, and the one there
    // stays as it was; nor is any while the document lacks what the file holds (memory ran
    // out as it was read).
    bool SaveGlobalInfo(bool force);
    // Removes the stored global file (when a document is held) and forgets the document;
    // false when the file could not be removed, or something else than a file stands there,
    // which is left as it is.
    bool DeleteGlobalInfo();
    // Adds the global variables to `sys`: those last recorded, else those of the global
    // document. Memory running out as the document's are made (a file of many megabytes of
    // text, at a start) leaves the run without them, as a global file that cannot be read
    // does: none of them is added, the document is forgotten, and the file is kept as it is.
    // False, after a failed check, at a variable without value.
    bool LoadGlobalVariables(SysVars& sys);

    // ---- saving (GameStateMgr_save.cpp)

    // Writes the slot file `slot` + ".xml" (and, when asked, its screenshot `slot` + ".png"
    // once the document is in place) or keeps the document as the newest rollback point.
    // Refused outside the normal engine state. False when nothing new is in place.
    bool saveSaveData(const NFilepath& slot, SaveDataOptions options);
    // Whether a save document holds the "SysVars" element. Every save and rollback point
    // does; the backup a load keeps to return to leaves it out, as the load sets the running
    // game's own record aside whole (with a hundred thousand variables, writing them was a
    // quarter of the load).
    enum class SysVarsElement : std::uint8_t { written, left_out };
    // The save document of the running game, which writes the global variables into the
    // global document or leaves them (nothing is written there without the "SysVars"
    // element); null, after the failed check of the saver that failed, when one could not
    // write its element. A document kept in memory gives `held`, which then holds its
    // variables' long texts instead of the document's text (HeldTexts).
    Document BuildSaveDocument(GlobalVarsRecord globals, SysVarsElement sysVars = SysVarsElement::written,
                               HeldTexts* held = nullptr);

    // ---- loading and rollback (GameStateMgr_load.cpp)

    // Accepts the load of `slot` + ".xml", to run when the frame drains its event queue (at
    // once in run mode 3, answering the load's result). Refused outside the normal state.
    bool loadSaveData(const NFilepath& slot);
    // Reads the slot file and loads it; on failure the game is as it was.
    bool LoadSlotFile(const NFilepath& slot);
    // Replaces the running game by the document's. A document that is not a whole save, or
    // one memory runs out checking, is refused untouched; a step that fails (memory running
    // out among them) puts the game back as it was. In both cases the engine state is normal
    // afterwards and the reason has been logged.
    bool execute_load(pugi::xml_document& doc, bool is_rollback);

    // Keeps the current position as the newest rollback point (play mode only).
    bool AddRollbackPoint();
    // Queues the load of the newest rollback point that is not the current position.
    bool Rollback();
    // Drops the oldest points beyond the system setting `rollbackPointsMax` (0: no limit).
    void TrimRollbackPoints();
    void ClearRollbackPoints();
    // "_rollback_" + the main parser's script + "_" + its read line.
    NFilepath GetRollbackSlotName();
    const std::deque<RollbackPoint>& RollbackPoints() const { return _rollback_points; }

private:
    // A screenshot drawn and scaled, waiting for its document to be written.
    struct Screenshot;
    std::optional<Screenshot> SaveScreenshot(const NFilepath& slot, int width, int height);
    bool WriteSlotFiles(const NFilepath& slot, const pugi::xml_document& doc, const std::optional<Screenshot>& shot);

    // Whether the variables of the running game hold no more text than a document may: a
    // slot file writes each copy out, a rollback point holds a long text once. Logs the
    // refusal of the slot or the point when they hold more.
    static bool VariableTextsFit(const NFilepath& slot, bool in_memory);
    // Whether a file's variables holding `characters` of text can be written at all (each
    // character takes a byte of the file at least); logs the refusal of `file` when not.
    static bool VariableTextFitsFile(const tstring& file, std::size_t characters);
    // Whether the document is a whole save: its elements in order and its system variables
    // readable (then handed back in `sysVars`); logs what is wrong.
    static bool CheckSaveDocument(const pugi::xml_document& doc, std::shared_ptr<SysVars>& sysVars);
    // Whose system variables a rebuild puts in place: a loaded document's, over which the
    // project settings and the global variables are read, or the running game's own record,
    // which holds them already as the game had them.
    enum class SysVarsOrigin : std::uint8_t { loaded, running_game };
    // The rebuild of every manager and object tree from a checked document; false at the
    // first step that fails, after logging it.
    bool RebuildFrom(const pugi::xml_document& doc, std::shared_ptr<SysVars> sysVars, SysVarsOrigin origin);
    // RebuildFrom, with memory running out part-way as a step that fails.
    bool RebuildWhole(const pugi::xml_document& doc, std::shared_ptr<SysVars> sysVars, SysVarsOrigin origin);
    // After a failed rebuild: the managers and objects of `backup` again, with the running
    // game's own system variables (`running`, set aside before the load: a save document
    // keeps neither the temporary and in-memory variables nor the unsaved settings, and the
    // backup has none) and the rollback points as they were.
    void RestoreAfterFailedLoad(const pugi::xml_document& backup, const HeldTexts& backupTexts,
                                std::shared_ptr<SysVars> running, std::deque<RollbackPoint> points);
    // The end of a load that replaced the game: the frame's queues, the new tree's first
    // update, the rollback point, rendering and input, the event.
    bool FinishLoad(bool is_rollback);
    // Loads the document of the last of `taken` (the points a rollback took off the front, in
    // their order) as a rollback; logs the failure when it cannot. When memory ran out on the
    // way, `taken` goes back in front of the points, as the game stays as it was.
    bool LoadRollbackPoint(const std::vector<RollbackPoint>& taken);
    // Queues `work` as the kind-0 event function of a load.
    static void QueueLoad(std::function<void()> work);

    std::deque<RollbackPoint> _rollback_points;
    std::shared_ptr<pugi::xml_document> _global_doc;
    std::unique_ptr<RecordedGlobals> _recorded_globals;
    bool _global_doc_changed = false;
    // Set by DeleteGlobalInfo until the global variables are recorded again.
    bool _global_doc_deleted = false;
    // Why the global file is left as it is, SaveGlobalInfo writing nothing over it until
    // DeleteGlobalInfo: memory ran out as it was read or its variables were made (the run's
    // global variables lack what it holds), or this installation did not sign it as it is.
    enum class GlobalFileKept : std::uint8_t { no, ran_out, untrusted };
    GlobalFileKept _global_file_kept = GlobalFileKept::no;
};

// True when the folder exists or was made with its missing parents.
bool create_directory_if_no_exist(const std::string& path);

}  // namespace tdl
