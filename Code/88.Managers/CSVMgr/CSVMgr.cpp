/*
 * Keeps parsed CSV tables in a map by path text and turns a requested cell into wide text. A file
 * is parsed when its table is first loaded; both kinds of read then look the table up, find the
 * selected column in it, check the line against its length and send the cell through one shared
 * decoding step. The selected column is common to all tables, so it has to be set before a load or
 * read can succeed. The frame update later removes the tables whose load ended without a position.
 */
#include "88.Managers/CSVMgr/CSVMgr.h"

#include <iterator>

#include "00.Core/CoreHelper.h"
#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Text/Utf8.h"

namespace tdl {

TableInfo* CCSVMgr::Find(const NFilepath& path) {
    const auto found = _tables.find(path.GetText());
    return found == _tables.end() ? nullptr : &found->second;
}

TableInfo* CCSVMgr::LoadTable(const NFilepath& path) {
    const std::shared_ptr<NStream> stream =
        CStreamLoadMgr::Exists()
            ? CStreamLoadMgr::GetInstance().get_stream(path, StreamLifetime::temporary, StreamDirectory::data)
            : nullptr;
    if (!stream) {
        LogOrPrint(fmt::format(L"could not get stream for: {}", path.GetText()), LOG_ERROR);
        return nullptr;
    }
    // The entry is made only once there is a stream, so a file that cannot be opened leaves
    // nothing in the map and is tried again on the next call. Adding other entries does not move
    // this one, so the returned pointer holds until the table is erased.
    TableInfo& table = _tables[path.GetText()];
    table.stream = stream;
    table.reader = std::make_unique<CSVDocument>();
    table.reader->Parse(stream->content());
    table.filepath = path.GetText();
    return &table;
}

// The index is looked up on each call because the selected column can change between reads and the
// same name may stand at a different index in another table.
int CCSVMgr::CheckedColumn(const TableInfo& table, const wchar_t* operation) {
    const tstring& column = _col_to_read.getCurVal(true);
    const int index = table.reader->ColumnIndex(NHelper::wideToUtf8(column));
    if (index < 0) {
        LogOrPrint(
            fmt::format(L"[{}] csv column doesn't exist: '{}' (filename: '{}')", operation, column, table.filepath),
            LOG_ERROR);
    }
    return index;
}

std::optional<tstring> CCSVMgr::LineText(const TableInfo& table, int column, int line) {
    const CSVDocument::Cell* cell =
        table.reader->GetCell(static_cast<std::size_t>(line), static_cast<std::size_t>(column));
    // A short row reads as its missing cells being empty, as the first cell of an empty
    // line is.
    if (!cell) {
        LogOrPrint(fmt::format(L"csv line idx: {} has no column: '{}' (filename: '{}')", line,
                               _col_to_read.getCurVal(true), table.filepath),
                   LOG_WARNING);
        // Empty text counts as a successful read, unlike nullopt, so get_next_line still moves
        // past a short row.
        return tstring();
    }
    std::optional<tstring> text = platform::DecodeUtf8(*cell);
    if (!text) {
        LogOrPrint(fmt::format(L"csv cell is not valid UTF-8. line idx: {} (filename: '{}')", line, table.filepath),
                   LOG_ERROR);
        // With nothing returned, get_next_line keeps its position and meets the same cell again on
        // its next call.
        return std::nullopt;
    }
    return CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().EvalText(*text) : NHelper::removeQuotes(*text);
}

bool CCSVMgr::loadcsv(const NFilepath& path, int next_line_to_read) {
    if (next_line_to_read < 0) {
        LogOrPrint(fmt::format(L"next_line_to_read: {} < 0", next_line_to_read), LOG_ERROR);
        return false;
    }
    TableInfo* table = Find(path);
    if (!table) table = LoadTable(path);
    if (!table) return false;
    // A table made here without a position is dropped by the next frame update.
    if (!TDL_CHECK_AS(table->reader != nullptr, "tableinfo.reader")) return false;
    // When this fails, a table loaded earlier keeps its old position, while one just made still
    // has kNoPosition.
    if (CheckedColumn(*table, L"loadcsv") < 0) return false;
    table->next_line_to_read.setCurVal(next_line_to_read);
    return true;
}

std::optional<tstring> CCSVMgr::get_line(const NFilepath& path, int line_to_read) {
    // A successful loadcsv leaves the entry in the map, so the second Find can be dereferenced.
    if (!Find(path) && !loadcsv(path, 0)) return std::nullopt;
    const TableInfo& table = *Find(path);
    if (!TDL_CHECK_AS(table.reader != nullptr, "tableinfo.reader")) return std::nullopt;
    const int column = CheckedColumn(table, L"get_line");
    if (column < 0) return std::nullopt;
    if (!TDL_CHECK_AS(line_to_read >= 0, "line_to_read >= 0")) return std::nullopt;
    if (static_cast<std::size_t>(line_to_read) >= table.reader->LineCount()) {
        LogMissingLine(table.filepath, line_to_read);
        return std::nullopt;
    }
    return LineText(table, column, line_to_read);
}

// Unlike get_line this never loads a table, since it needs a position recorded by an earlier load.
std::optional<std::pair<int, tstring>> CCSVMgr::get_next_line(const NFilepath& path) {
    TableInfo* table = Find(path);
    if (!table) {
        LogOrPrint(tstring(L"file not loaded"), LOG_ERROR);
        return std::nullopt;
    }
    if (!TDL_CHECK_AS(table->reader != nullptr, "tableinfo.reader")) return std::nullopt;
    const int column = CheckedColumn(*table, L"get_next_line");
    if (column < 0) return std::nullopt;
    const int line = table->next_line_to_read.getCurVal(true);
    if (!TDL_CHECK_AS(line >= 0, "line_to_read >= 0")) return std::nullopt;
    // After the last line the position equals LineCount, so further calls end here until the
    // position is set back.
    if (static_cast<std::size_t>(line) >= table->reader->LineCount()) {
        LogOrPrint(fmt::format(L"could not read to line idx: {}", line), LOG_ERROR);
        return std::nullopt;
    }
    std::optional<tstring> text = LineText(*table, column, line);
    if (!text) return std::nullopt;
    // The position moves only once the text is in hand, so a failed read skips no line. From
    // position 4 the caller gets 4 with its text, and the table is left at 5.
    table->next_line_to_read.setCurVal(line + 1);
    return std::make_pair(line, std::move(*text));
}

// The name is not compared with any table's header here; a table lacking it is reported by
// CheckedColumn at the next load or read.
int CCSVMgr::set_col_to_read(const tstring& column) {
    if (column.empty()) {
        LogOrPrint(tstring(L"cannot have empty column name"), LOG_ERROR);
        return kColumnRefused;
    }
    if (_col_to_read.getCurVal(true) == column) return kColumnUnchanged;
    _col_to_read.setCurVal(column);
    return kColumnChanged;
}

void CCSVMgr::LogMissingLine(const tstring& filepath, int line_to_read) {
    LogOrPrint(fmt::format(L"could not read line idx: {} (from: '{}')", line_to_read, filepath), LOG_ERROR);
}

// Nothing means the table is not loaded; a loaded table without a position gives a negative number
// instead.
std::optional<int> CCSVMgr::get_next_line_to_read(const NFilepath& path) {
    TableInfo* table = Find(path);
    if (!table) return std::nullopt;
    return table->next_line_to_read.getCurVal(true);
}

void CCSVMgr::Update() {
    // This comes first so that the test below sees the column as of the current line.
    _col_to_read.trimToCurLine();
    if (!CoreHelper::IsGameplayMode() && _col_to_read.getCurVal(false).empty()) _tables.clear();
    for (auto it = _tables.begin(); it != _tables.end();) {
        it = it->second.next_line_to_read.getCurVal(true) < 0 ? _tables.erase(it) : std::next(it);
    }
}

}  // namespace tdl
