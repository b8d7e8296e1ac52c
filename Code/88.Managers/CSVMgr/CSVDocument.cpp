#include "88.Managers/CSVMgr/CSVDocument.h"

#include <algorithm>

namespace tdl {

namespace {

constexpr char kQuote = '"';
constexpr char kSeparator = ',';
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

void CSVDocument::Parse(std::string_view text) {
    _rows.clear();
    _columns.clear();
    if (text.size() >= kByteOrderMark.size() && text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }

    Cell cell;
    Row row;
    bool quoted = false;
    // The chunks only bound each read: a cell or a quote runs on across them.
    for (std::size_t start = 0; start < text.size(); start += kChunkBytes) {
        const std::string_view chunk = text.substr(start, std::min(kChunkBytes, text.size() - start));
        for (const char c : chunk) {
            switch (c) {
                case kQuote:
                    if (cell.empty() || cell.front() == kQuote) quoted = !quoted;
                    cell += c;
                    break;
                case kSeparator:
                    if (quoted) {
                        cell += c;
                    } else {
                        FinishCell(cell);
                        row.push_back(std::move(cell));
                        cell.clear();
                    }
                    break;
                case kCarriageReturn: break;
                case kLineFeed:
                    FinishCell(cell);
                    row.push_back(std::move(cell));
                    cell.clear();
                    _rows.push_back(std::move(row));
                    row.clear();
                    quoted = false;
                    break;
                default: cell += c; break;
            }
        }
    }
    if (!row.empty() || !cell.empty()) {
        FinishCell(cell);
        row.push_back(std::move(cell));
        _rows.push_back(std::move(row));
    }

    if (_rows.empty()) return;
    const Row& header = _rows.front();
    for (std::size_t i = 0; i < header.size(); ++i) _columns[header[i]] = static_cast<int>(i);
}

void CSVDocument::FinishCell(Cell& cell) {
    if (cell.size() < 2 || cell.front() != kQuote || cell.back() != kQuote) return;
    const std::string_view inner = std::string_view(cell).substr(1, cell.size() - 2);
    Cell unquoted;
    unquoted.reserve(inner.size());
    for (std::size_t i = 0; i < inner.size(); ++i) {
        unquoted += inner[i];
        if (inner[i] == kQuote && i + 1 < inner.size() && inner[i + 1] == kQuote) ++i;
    }
    cell = std::move(unquoted);
}

int CSVDocument::ColumnIndex(const std::string& name) const {
    const auto found = _columns.find(name);
    return found == _columns.end() ? -1 : found->second;
}

const CSVDocument::Cell* CSVDocument::GetCell(std::size_t line, std::size_t column) const {
    if (line + 1 >= _rows.size()) return nullptr;
    const Row& row = _rows[line + 1];
    return column < row.size() ? &row[column] : nullptr;
}

}  // namespace tdl
