#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tdl {

// One CSV text table as parsed from a file's bytes: rows of cells, cells kept as the file's
// UTF-8 bytes with their quoting removed, and the names of the columns taken from row 0.
// Data line n is row n + 1. Parsing takes any bytes and never fails: a broken quote only
// leaves its quotes in the cell.
//
// A cell is a view of the parsed text where its bytes stand there as they read (most cells,
// quoted ones included); only a cell that unquoting or a dropped carriage return changes is
// copied, into one buffer of the document. So a table costs its file and 16 bytes a cell and
// 8 a row besides, where a string per cell would cost several times the file. The views
// point into the text and into the document, which is therefore neither copied nor moved.
class CSVDocument {
public:
    using Cell = std::string_view;
    // A row with its cells copied out.
    using Row = std::vector<std::string>;

    CSVDocument() = default;
    CSVDocument(const CSVDocument&) = delete;
    CSVDocument& operator=(const CSVDocument&) = delete;

    // Parses `text` (a leading UTF-8 byte order mark is skipped), read in chunks of
    // kChunkBytes. The cells are views of `text`, which must stay as it is for as long as
    // the document uses it (until the next Parse or the document's end).
    void Parse(std::string_view text);

    // Every row, its cells copied.
    std::vector<Row> Rows() const;
    // The data lines: the rows after the header, 0 without rows.
    std::size_t LineCount() const { return _rowStarts.empty() ? 0 : _rowStarts.size() - 1; }
    // The index of the column whose header cell is exactly `name` (UTF-8 bytes); the later
    // one of two equal names; -1 for none.
    int ColumnIndex(const std::string& name) const;
    // The cell of data line `line` in `column`; null when that row has no such cell.
    const Cell* GetCell(std::size_t line, std::size_t column) const;

    static constexpr std::size_t kChunkBytes = 65536;

private:
    // The cells of row `row`, as a range of _cells.
    std::size_t RowBegin(std::size_t row) const { return _rowStarts[row]; }
    std::size_t RowEnd(std::size_t row) const;
    // Copies these cells, still the raw bytes of the text, into _rewritten as they read.
    void Rewrite(const std::vector<std::size_t>& cells);

    // Every cell, row after row.
    std::vector<Cell> _cells;
    // The index in _cells of each row's first cell.
    std::vector<std::size_t> _rowStarts;
    // The bytes of the cells that differ from the text; filled once, never reallocated.
    std::string _rewritten;
    std::map<std::string, int> _columns;
};

}  // namespace tdl
