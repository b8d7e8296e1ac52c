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
class CSVDocument {
public:
    using Cell = std::string;
    using Row = std::vector<Cell>;

    // Parses `text` (a leading UTF-8 byte order mark is skipped), read in chunks of
    // kChunkBytes.
    void Parse(std::string_view text);

    const std::vector<Row>& Rows() const { return _rows; }
    // The data lines: the rows after the header, 0 without rows.
    std::size_t LineCount() const { return _rows.empty() ? 0 : _rows.size() - 1; }
    // The index of the column whose header cell is exactly `name` (UTF-8 bytes); the later
    // one of two equal names; -1 for none.
    int ColumnIndex(const std::string& name) const;
    // The cell of data line `line` in `column`; null when that row has no such cell.
    const Cell* GetCell(std::size_t line, std::size_t column) const;

    static constexpr std::size_t kChunkBytes = 65536;

private:
    static void FinishCell(Cell& cell);

    std::vector<Row> _rows;
    std::map<std::string, int> _columns;
};

}  // namespace tdl
