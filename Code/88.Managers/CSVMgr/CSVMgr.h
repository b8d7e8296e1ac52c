#pragma once

#include <map>
#include <optional>
#include <utility>

#include "80.Obj/00/LineTrackVar.h"
#include "88.Managers/CSVMgr/TableInfo.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "90.Utility/Singleton/Singleton.h"
#include "90.Utility/tstring.h"

namespace pugi {
class xml_node;
}

namespace tdl {

// The CSV text tables: files read whole once, then handed out one cell at a time as lines
// of text. One engine-wide column (one per language, say) selects the cell of every read,
// and each table keeps its own reading position. The column and the positions are
// line-tracked: outside play mode moving the script back restores them, and the frame
// update drops the tables left without a position. Core thread only.
class CCSVMgr : public CoreUtility::Singleton<CCSVMgr> {
public:
    // What set_col_to_read answers.
    enum ColumnChange : int {
        kColumnRefused = 0,
        kColumnUnchanged = 1,
        kColumnChanged = 2,
    };

    CCSVMgr() = default;
    virtual ~CCSVMgr() = default;
    CCSVMgr(const CCSVMgr&) = delete;
    CCSVMgr& operator=(const CCSVMgr&) = delete;

    // Loads the table of `path` unless it is loaded (a loaded table is not read again) and
    // records `next_line_to_read` as its position at the current line.
    bool loadcsv(const NFilepath& path, int next_line_to_read);
    // The text of a line in the column to read, loading the table at position 0 first when
    // needed; the position stays.
    std::optional<tstring> get_line(const NFilepath& path, int line_to_read);
    // The line at the table's position and its text; the position moves on by one.
    std::optional<std::pair<int, tstring>> get_next_line(const NFilepath& path);
    // Selects the column every read takes its text from (see ColumnChange).
    int set_col_to_read(const tstring& column);
    std::optional<int> get_next_line_to_read(const NFilepath& path);
    // Logs that the table of `filepath` has no row `line_to_read`, as get_line does for one
    // past its last: "could not read line idx: {} (from: '{}')".
    static void LogMissingLine(const tstring& filepath, int line_to_read);

    // Once per frame: follows the current line and drops the tables without a position
    // (outside play mode, every table while no column is selected).
    void Update();

    // Appends "TextTables": the column and each table's path and position.
    bool SaveToData(pugi::xml_node& parent);
    // Restores the column and reloads the tables of the "TextTables" child.
    bool InitFromData(const pugi::xml_node& parent);

private:
    // Makes the table of `path` from its file; null when the file cannot be read.
    TableInfo* LoadTable(const NFilepath& path);
    // The reading column of `table`, or -1 after the column check's error.
    int CheckedColumn(const TableInfo& table, const wchar_t* operation);
    // The cell of (line, column) as expanded text; nothing for a cell that is no UTF-8.
    std::optional<tstring> LineText(const TableInfo& table, int column, int line);
    TableInfo* Find(const NFilepath& path);

    // By path text: one table per file.
    std::map<tstring, TableInfo> _tables;
    LineTrackVar<tstring> _col_to_read;
};

}  // namespace tdl
