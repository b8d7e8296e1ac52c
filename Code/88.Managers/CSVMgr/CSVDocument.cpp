#include "88.Managers/CSVMgr/CSVDocument.h"

#include <algorithm>
#include <optional>

namespace tdl {

namespace {

constexpr char kQuote = '"';
constexpr char kSeparator = ',';
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kDoubledQuote = "\"\"";

// A cell of two bytes or more between quotes loses them, and each doubled quote inside
// becomes one.
bool IsQuoted(std::string_view cell) { return cell.size() >= 2 && cell.front() == kQuote && cell.back() == kQuote; }

// What the cell of these bytes reads as, where the bytes show it as it stands: without the
// carriage returns of a CR LF line end, inside its quotes. Nothing when the cell must be
// copied to read as it does (a carriage return before other bytes, a doubled quote inside
// quotes).
std::optional<std::string_view> AsItStands(std::string_view raw) {
    while (!raw.empty() && raw.back() == kCarriageReturn) raw.remove_suffix(1);
    if (raw.find(kCarriageReturn) != std::string_view::npos) return std::nullopt;
    if (!IsQuoted(raw)) return raw;
    const std::string_view inner = raw.substr(1, raw.size() - 2);
    if (inner.find(kDoubledQuote) != std::string_view::npos) return std::nullopt;
    return inner;
}

// Appends the cell of these bytes to `out`: its carriage returns dropped, then unquoted.
void AppendRewritten(std::string_view raw, std::string& out) {
    const std::size_t start = out.size();
    for (const char c : raw) {
        if (c != kCarriageReturn) out += c;
    }
    if (!IsQuoted(std::string_view(out).substr(start))) return;
    // Unquoted in place: the cell only shrinks, so a byte is written at or before where it
    // is read.
    const std::size_t innerEnd = out.size() - 1;
    std::size_t written = start;
    for (std::size_t i = start + 1; i < innerEnd; ++i) {
        out[written++] = out[i];
        if (out[i] == kQuote && i + 1 < innerEnd && out[i + 1] == kQuote) ++i;
    }
    out.resize(written);
}

// Runs through the table's bytes, telling `endCell` of each cell's raw bytes (the
// separator or line end after them excluded) and `endRow` of each row's end: the rules by
// which bytes make cells and rows, in one place for the count and the parse.
template <class EndCell, class EndRow>
void Scan(std::string_view text, EndCell endCell, EndRow endRow) {
    std::size_t cellStart = 0;
    bool quoted = false;
    bool rowStarted = false;   // a cell of the row has ended
    bool cellStarted = false;  // the cell has a byte other than a carriage return
    bool startsWithQuote = false;
    const auto noteByte = [&](char c) {
        if (cellStarted) return;
        cellStarted = true;
        startsWithQuote = c == kQuote;
    };
    const auto finishCell = [&](std::size_t end) {
        endCell(text.substr(cellStart, end - cellStart), !rowStarted);
        rowStarted = true;
        cellStart = end + 1;
        cellStarted = false;
    };
    // The chunks only bound each read: a cell or a quote runs on across them.
    for (std::size_t chunk = 0; chunk < text.size(); chunk += CSVDocument::kChunkBytes) {
        const std::size_t chunkEnd = std::min(text.size(), chunk + CSVDocument::kChunkBytes);
        for (std::size_t at = chunk; at < chunkEnd; ++at) {
            const char c = text[at];
            switch (c) {
                case kQuote:
                    if (!cellStarted || startsWithQuote) quoted = !quoted;
                    noteByte(c);
                    break;
                case kSeparator:
                    if (quoted) {
                        noteByte(c);
                    } else {
                        finishCell(at);
                    }
                    break;
                case kCarriageReturn: break;
                case kLineFeed:
                    finishCell(at);
                    endRow();
                    rowStarted = false;
                    quoted = false;
                    break;
                default: noteByte(c); break;
            }
        }
    }
    if (rowStarted || cellStarted) {
        finishCell(text.size());
        endRow();
    }
}

}  // namespace

void CSVDocument::Parse(std::string_view text) {
    _cells = {};
    _rowStarts = {};
    _rewritten = {};
    _columns.clear();
    if (text.size() >= kByteOrderMark.size() && text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    // Counted first, the lists are made at their size at once: growing, they would be
    // copied again and again and end with room to spare.
    std::size_t cells = 0;
    std::size_t rows = 0;
    const auto countCell = [&](std::string_view, bool) { ++cells; };
    const auto countRow = [&] { ++rows; };
    Scan(text, countCell, countRow);
    _cells.reserve(cells);
    _rowStarts.reserve(rows);

    std::vector<std::size_t> copied;  // the cells to copy once every cell is known
    Scan(
        text,
        [&](std::string_view raw, bool firstOfRow) {
            if (firstOfRow) _rowStarts.push_back(_cells.size());
            if (const std::optional<std::string_view> cell = AsItStands(raw)) {
                _cells.push_back(*cell);
            } else {
                copied.push_back(_cells.size());
                _cells.push_back(raw);
            }
        },
        [] {});
    Rewrite(copied);

    if (_rowStarts.empty()) return;
    for (std::size_t i = RowBegin(0); i < RowEnd(0); ++i) {
        _columns[std::string(_cells[i])] = static_cast<int>(i - RowBegin(0));
    }
}

void CSVDocument::Rewrite(const std::vector<std::size_t>& cells) {
    // Reserved for every byte of those cells, the buffer never moves under the views into it.
    std::size_t bytes = 0;
    for (const std::size_t cell : cells) bytes += _cells[cell].size();
    _rewritten.reserve(bytes);
    for (const std::size_t cell : cells) {
        const std::size_t start = _rewritten.size();
        AppendRewritten(_cells[cell], _rewritten);
        _cells[cell] = std::string_view(_rewritten).substr(start);
    }
}

std::size_t CSVDocument::RowEnd(std::size_t row) const {
    return row + 1 < _rowStarts.size() ? _rowStarts[row + 1] : _cells.size();
}

std::vector<CSVDocument::Row> CSVDocument::Rows() const {
    std::vector<Row> rows(_rowStarts.size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t i = RowBegin(row); i < RowEnd(row); ++i) rows[row].emplace_back(_cells[i]);
    }
    return rows;
}

int CSVDocument::ColumnIndex(const std::string& name) const {
    const auto found = _columns.find(name);
    return found == _columns.end() ? -1 : found->second;
}

const CSVDocument::Cell* CSVDocument::GetCell(std::size_t line, std::size_t column) const {
    const std::size_t row = line + 1;
    if (row >= _rowStarts.size()) return nullptr;
    const std::size_t begin = RowBegin(row);
    return column < RowEnd(row) - begin ? &_cells[begin + column] : nullptr;
}

}  // namespace tdl
