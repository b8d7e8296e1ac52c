#include <algorithm>
#include <cmath>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Text/Face/NFace.h"
#include "80.Obj/Text/Textbox/Format/Formatter.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/ResourceMgrs/FontMgr/Font.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl::Formatter {

namespace {

using Vec2 = CoreMath::Vector2<float>;

constexpr wchar_t kTab = L'\t';
constexpr wchar_t kLineFeed = L'\n';
constexpr wchar_t kBackslash = L'\\';
constexpr wchar_t kTagOpen = L'<';
constexpr wchar_t kTagClose = L'>';
constexpr wchar_t kHyphen = L'-';
constexpr wchar_t kProlongedSoundMark = 0x30FC;
constexpr wchar_t kIdeographicSpace = 0x3000;
constexpr wchar_t kVerticalRightCornerBracket = 0xFE42;
constexpr float kTabSpaces = 4.f;
// Repeated dashes are pulled back by their advance and 3 pixels past their bitmap, so they touch.
constexpr float kDashJoinOverlap = 3.f;

// What the markup has made of the text up to a unit: the scanner and the ruby records.
// Only markup units change it, so the glyphs between two tags share one copy.
struct MarkupSnapshot {
    MarkupScanner scanner;
    std::vector<RubyInfo> rubies;
};

// The walk as it stood before a unit that became a glyph of the current line: where a
// line break restarts when it moves that glyph to the next line, so that the markup
// around it is read once and in the state it was in.
struct Mark {
    std::size_t index = 0;
    bool escaped = false;
    std::shared_ptr<const MarkupSnapshot> markup;
};

// One run of the horizontal or vertical layout over a text.
class LayoutWalk {
public:
    LayoutWalk(NTextbox& box, const tstring& text, bool vertical, std::vector<RubyInfo>& rubies)
        : _box(box), _state(box.GetState()), _text(text), _vertical(vertical), _rubies(rubies) {}

    bool Run(bool reset);

private:
    // What the walk does after one unit: the next unit, stop, or start again at a mark.
    struct Step {
        enum Kind { next, stop, restart } kind = next;
        Mark restartAt;
    };
    enum class Break { none, newLine, restart };

    Step LayOut(wchar_t c, Mark mark);
    Break CheckLineBreak(wchar_t c, Mark& restartAt);
    bool MovingOnHelps() const;
    std::shared_ptr<NFace> NewFace();
    void TakeBackLastLetter();
    void NewLine(bool wrapped);
    void PlaceGlyph(NFace& face, const Glyph& glyph, wchar_t unit);
    bool ApplyAutoIndent(const Glyph& glyph, wchar_t unit, bool first);
    void HandleOverflow(std::size_t index);
    void ApplySkippableColour(CFaceBuffer& buffer) const;
    // Cuts the text at the unit: the line just begun and its break go.
    Step Cut(std::size_t index);
    // Once a run: the box is smaller than one line.
    void WarnOfABoxBelowOneLine();

    NTextbox& _box;
    sTextbox& _state;
    const tstring& _text;
    bool _vertical;
    std::vector<RubyInfo>& _rubies;

    std::shared_ptr<Font> _font;
    std::uint32_t _size = 0;
    bool _bold = false;
    float _lineSize = 0;
    float _tab = 0;
    Vec2 _start;
    Vec2 _pen;
    wchar_t _prev = 0;
    bool _markupOff = false;
    bool _escaped = false;
    MarkupScanner _scanner;
    bool _warnedOfSize = false;
    // The scanner and `_rubies` as they stand, while no markup unit has changed them since.
    std::shared_ptr<const MarkupSnapshot> _markup;
    std::vector<Mark> _lineMarks;
    // Glyph objects of this run that a line break took back. The layout gives a glyph object
    // every value it has, so the moved word is laid out again in them: building and tearing
    // down their components is most of the cost of a glyph.
    std::vector<std::shared_ptr<NFace>> _takenBack;
};

bool LayoutWalk::Run(bool reset) {
    _font = _state.face_style.getFont();
    if (!_font) return false;
    if (reset) _state.ClearText();
    if (_state.lines.empty()) _state.lines.emplace_back();
    const TextboxSettings& settings = _state.settings;
    _start = _vertical ? Vec2(static_cast<float>(settings.width), 0) : Vec2(0, 0);
    _lineSize = static_cast<float>(_state.getTextLineSize());
    _size = _state.face_style.getCharacterSize();
    _bold = (_state.face_style.getTextStyle() & CFaceBuffer::kBoldStyle) != 0;
    const ContinuationPoint continuation = getContinuationPoint(_box);
    _pen = continuation.pen;
    _prev = continuation.last ? continuation.last->GetFaceBuffer().getChar() : 0;
    const Glyph& space = _font->getGlyph(L' ', _size, _bold, 0);
    _tab = kTabSpaces * (_vertical ? space.vertAdvance : space.advance);
    if (_vertical) {
        _font->getGlyph(kIdeographicSpace, _size, _bold, 0);
        _font->getGlyph(kVerticalRightCornerBracket, _size, _bold, 0);
    }
    _markupOff = ScriptSide::Installed().IsBacklogFormattingBox(_box);

    std::size_t i = 0;
    while (i < _text.size()) {
        const wchar_t c = _text[i];
        const bool escaped = _escaped;
        if (_escaped) {
            _escaped = false;
        } else if (c == kBackslash && i + 1 < _text.size() && (_text[i + 1] == kTagOpen || _text[i + 1] == kTagClose)) {
            _escaped = true;
            ++i;
            continue;
        } else {
            const int answer =
                potential_style_parse(_state, _text, _markupOff, i, _state.face_style, _scanner, _rubies);
            if (answer == kScanBad) return false;
            if (answer == kScanMarkup) {
                _markup.reset();
                ++i;
                continue;
            }
        }
        if (!_markup) _markup = std::make_shared<const MarkupSnapshot>(MarkupSnapshot{_scanner, _rubies});
        Step step = LayOut(c, Mark{i, escaped, _markup});
        if (step.kind == Step::stop) return true;
        if (step.kind == Step::restart) {
            i = step.restartAt.index;
            _escaped = step.restartAt.escaped;
            _markup = std::move(step.restartAt.markup);
            _scanner = _markup->scanner;
            _rubies = _markup->rubies;
            continue;
        }
        ++i;
    }
    return markup_complete(_text, _scanner);
}

LayoutWalk::Step LayoutWalk::LayOut(wchar_t c, Mark mark) {
    const TextboxSettings& settings = _state.settings;
    const bool lineFull = _vertical ? settings.height > 0 && _pen.y - _start.y > static_cast<float>(settings.height)
                                    : settings.width > 0 && _pen.x - _start.x > static_cast<float>(settings.width);
    if (lineFull) {
        Mark restartAt;
        const Break decision = CheckLineBreak(c, restartAt);
        if (decision != Break::none) NewLine(true);
        if (decision == Break::restart) return Step{Step::restart, std::move(restartAt)};
    }
    const bool boxFull = _vertical ? settings.width > 0 && _start.x - _pen.x > static_cast<float>(settings.width)
                                   : settings.height > 0 && _pen.y - _start.y > static_cast<float>(settings.height) &&
                                         _box.getNType() != NType::sysBacklogTextbox;
    // A box too small for one line still shows its first one, past its edge: cut there,
    // every page would be empty and the text would never be read on.
    if (boxFull && _state.lines.size() > 1) return Cut(mark.index);
    if (boxFull) WarnOfABoxBelowOneLine();

    const std::shared_ptr<NFace> face = NewFace();
    CFaceBuffer& buffer = face->GetFaceBuffer();
    buffer = _scanner.pending_style ? *_scanner.pending_style : _state.face_style;
    const wchar_t unit = _vertical ? toVerticalForm(c) : c;
    const Glyph& glyph = _font->getGlyph(unit, buffer.getCharacterSize(), _bold, 0);
    PlaceGlyph(*face, glyph, unit);
    ApplySkippableColour(buffer);
    _state.AddLetter(face);
    _lineMarks.push_back(std::move(mark));
    _prev = unit;
    float& along = _vertical ? _pen.y : _pen.x;
    if (unit == kTab) {
        along += _tab;
    } else if (unit == kLineFeed) {
        NewLine(false);
    } else {
        along += getAdvance(_vertical, unit, glyph);
    }
    return Step{};
}

LayoutWalk::Step LayoutWalk::Cut(std::size_t index) {
    if (!_state.laid_out_text.empty()) {
        _state.lines.pop_back();
        _state.laid_out_text.pop_back();
    }
    HandleOverflow(index);
    return Step{Step::stop, {}};
}

LayoutWalk::Break LayoutWalk::CheckLineBreak(wchar_t c, Mark& restartAt) {
    const TextboxSettings& settings = _state.settings;
    if (settings.wordWrap && !_state.lines.empty()) {
        // Only the glyphs this run put on the line: a tag is never split, and a moved word
        // is laid out again from its first glyph with the markup state it had there.
        const sTextbox::Line& line = _state.lines.back();
        const std::size_t ours = std::min(_lineMarks.size(), line.size());
        const std::size_t first = line.size() - ours;
        for (std::size_t j = ours; j-- > 1;) {
            if (!NHelper::isSpaceChar(line[first + j]->GetFaceBuffer().getChar())) continue;
            const std::size_t moved = ours - j - 1;
            if (moved == 0) return Break::newLine;
            restartAt = _lineMarks[_lineMarks.size() - moved];
            for (std::size_t n = 0; n < moved; ++n) TakeBackLastLetter();
            return Break::restart;
        }
    }
    if (settings.disallow_start_chars.contains(c)) return Break::none;
    const bool prevKeepsNext = settings.disallow_end_chars.contains(_prev);
    if (!prevKeepsNext && !settings.disallow_end_chars.contains(c)) return Break::newLine;
    if (prevKeepsNext) {
        // A previous character from an earlier text stays where it is.
        if (_lineMarks.empty()) return Break::newLine;
        // Moved to a line where it starts no further back, it would pass the width there too
        // and be moved again for ever: c stays beside it, past the width.
        if (!MovingOnHelps()) return Break::none;
        restartAt = _lineMarks.back();
        TakeBackLastLetter();
        return Break::restart;
    }
    // c may not end a line: it starts the next one.
    return Break::newLine;
}

// Whether moving the last glyph of the line to the next one gets the layout anywhere: it
// does when other glyphs stay behind. A glyph that starts its line would start the next one
// no further back (columns all start at the top, later lines at the hanging indent), except
// on the first horizontal line when that indent is negative.
bool LayoutWalk::MovingOnHelps() const {
    if (_state.lines.back().size() > 1) return true;
    return !_vertical && _state.lines.size() == 1 && _state.settings.auto_indent_offset < 0;
}

std::shared_ptr<NFace> LayoutWalk::NewFace() {
    if (_takenBack.empty()) return _box.spare_faces.Take();
    std::shared_ptr<NFace> face = std::move(_takenBack.back());
    _takenBack.pop_back();
    return face;
}

void LayoutWalk::TakeBackLastLetter() {
    if (std::shared_ptr<NFace> face = _state.RemoveLastLetter()) _takenBack.push_back(std::move(face));
}

void LayoutWalk::NewLine(bool wrapped) {
    if (_vertical) {
        _pen.y = _start.y;
        _pen.x -= _lineSize;
    } else {
        _pen.x = _start.x;
        _pen.y += _lineSize;
    }
    _state.lines.emplace_back();
    if (wrapped) _state.AddLayoutChar(kLineFeed);
    _prev = 0;
    _lineMarks.clear();
}

bool LayoutWalk::ApplyAutoIndent(const Glyph& glyph, wchar_t unit, bool first) {
    TextboxSettings& settings = _state.settings;
    const sTextbox::Line& line = _state.lines.back();
    if (line.empty()) {
        if (settings.auto_indent_chars.contains(unit)) {
            settings.auto_indent_offset = settings.auto_indent_offset_extra + glyph.texturePixelRect.width;
            return true;
        }
        if (first) settings.auto_indent_offset = 0;
        return false;
    }
    if (line.size() == 1 && settings.auto_indent_offset > 0) {
        const Glyph& indentGlyph = line.front()->GetFaceBuffer().getGlyph();
        _pen.x += (indentGlyph.bounds.left - indentGlyph.advance) - glyph.bounds.left +
                  static_cast<float>(settings.auto_indent_offset);
        _prev = 0;
    }
    return false;
}

void LayoutWalk::PlaceGlyph(NFace& face, const Glyph& glyph, wchar_t unit) {
    const TextboxSettings& settings = _state.settings;
    const auto& lines = _state.lines;
    CFaceBuffer& buffer = face.GetFaceBuffer();
    if (lines.size() == 1 && !_vertical) {
        ApplyAutoIndent(glyph, unit, true);
    } else if (lines.size() >= 2 && lines.back().empty()) {
        bool indentStarted = false;
        if (_vertical) {
            const sTextbox::Line& before = lines[lines.size() - 2];
            if (before.empty() || (before.size() == 1 && before.front()->GetFaceBuffer().getChar() == kLineFeed)) {
                indentStarted = ApplyAutoIndent(glyph, unit, false);
            }
        }
        if (!indentStarted) {
            _prev = 0;
            if (!_vertical) _pen.x += static_cast<float>(settings.auto_indent_offset);
            buffer.setAutoIndentOffset(settings.auto_indent_offset);
        }
    }
    if (_prev != 0 && _prev != kLineFeed && !lines.back().empty()) {
        const CoreMath::Vector2<float> kerning = _font->getKerningOffset(_prev, unit, _size);
        if (_vertical) {
            _pen.y += kerning.y + static_cast<float>(settings.extra_spacing.y);
        } else {
            _pen.x += kerning.x + static_cast<float>(settings.extra_spacing.x);
        }
    }
    if (_prev == unit && (unit == kHyphen || unit == kProlongedSoundMark)) {
        const float join = static_cast<float>(glyph.texturePixelRect.width) - glyph.advance - kDashJoinOverlap;
        (_vertical ? _pen.y : _pen.x) += join;
    }
    buffer.setChar(static_cast<char16_t>(unit));
    buffer.setBasePos(_pen);
    setGlyphTransform(face.GetTransform(), _vertical, _pen, unit, glyph);
}

void LayoutWalk::HandleOverflow(std::size_t index) {
    const bool sysVars = CoreHelper::SysVars_Exists();
    if (sysVars && CoreHelper::SysVars().textOverflowAutoWait.getCurVal(true)) {
        _state.settings.text_overflow_next = _text.substr(index);
        return;
    }
    if (_state.settings.ignoreOverflow) return;
    if (sysVars && _box.getName() == CoreHelper::SysVars().GetCurUseTextareaName() &&
        ScriptSide::Installed().ParserWaitsForTextInput()) {
        return;
    }
    LogOrPrint(fmt::format(L"textbox: '{}' text overflows boundaries. cutting.", _box.getName()), LOG_ERROR);
}

void LayoutWalk::WarnOfABoxBelowOneLine() {
    if (_warnedOfSize) return;
    _warnedOfSize = true;
    const TextboxSettings& settings = _state.settings;
    const tstring text =
        _vertical ? fmt::format(L"textbox: '{}' is narrower ({}) than one column of its text ({}): each page shows "
                                L"one column, past the box's edge",
                                _box.getName(), settings.width, _lineSize)
                  : fmt::format(L"textbox: '{}' is lower ({}) than one line of its text ({}): each page shows one "
                                L"line, past the box's edge",
                                _box.getName(), settings.height, _lineSize);
    LogOrPrint(text, LOG_WARNING);
}

void LayoutWalk::ApplySkippableColour(CFaceBuffer& buffer) const {
    const TextboxSettings& settings = _state.settings;
    if (settings.cur_text_is_from_skippable_line && settings.colour_skippable &&
        buffer.getFillColor() == _state.face_style.getFillColor()) {
        buffer.setFillColor(*settings.colour_skippable);
    }
}

}  // namespace

bool formatHorizontalLetterWrap(NTextbox& box, const tstring& text, bool reset, std::vector<RubyInfo>& out_rubyinfo) {
    return LayoutWalk(box, text, false, out_rubyinfo).Run(reset);
}

bool formatVerticalLetterWrap(NTextbox& box, const tstring& text, bool reset, std::vector<RubyInfo>& out_rubyinfo) {
    return LayoutWalk(box, text, true, out_rubyinfo).Run(reset);
}

float getAdvance(bool vertical, wchar_t unit, const Glyph& glyph) {
    return vertical && !isSidewaysInVertical(unit) ? glyph.vertAdvance : glyph.advance;
}

void setGlyphTransform(CTransform& transform, bool vertical, const CoreMath::Vector2<float>& pen, wchar_t unit,
                       const Glyph& glyph) {
    const CoreMath::Rect<int>& pixels = glyph.texturePixelRect;
    transform.SetSizeAndCenterOrigin({static_cast<float>(pixels.width), static_cast<float>(pixels.height)});
    if (!vertical) {
        transform.SetXY({std::floor(pen.x + glyph.bounds.left), std::floor(pen.y + glyph.bounds.top)});
        return;
    }
    if (isSidewaysInVertical(unit)) {
        transform.SetRotation({0, 0, 90});
        transform.SetXY({std::floor(pen.x + glyph.vertBounds.left),
                         std::floor(pen.y + glyph.bounds.left + glyph.bounds.width * 0.5f)});
        return;
    }
    transform.SetRotation({0, 0, 0});
    float top = glyph.vertBounds.top;
    // A glyph that would hang below its advance is lifted, but not above the pen.
    const float excess =
        glyph.vertBounds.height - static_cast<float>(2 * glyph.border) + glyph.vertBounds.top - glyph.vertAdvance;
    if (excess > 0 && top - excess >= 0) top -= excess;
    transform.SetXY({std::floor(pen.x + glyph.vertBounds.left), std::floor(pen.y + top)});
}

ContinuationPoint getContinuationPoint(NTextbox& box) {
    sTextbox& state = box.GetState();
    const bool vertical = state.settings.textVertical;
    const auto lineSize = static_cast<float>(state.getTextLineSize());
    const auto& lines = state.lines;
    const Vec2 start = vertical ? Vec2(static_cast<float>(state.settings.width) - lineSize, 0) : Vec2(0, lineSize);
    if (lines.empty()) return {nullptr, start};
    if (lines.back().empty()) {
        if (lines.size() < 2) return {nullptr, start};
        std::size_t filled = lines.size();
        while (filled > 0 && lines[filled - 1].empty()) --filled;
        if (filled == 0) return {nullptr, start};
        const auto emptyLines = static_cast<float>(lines.size() - filled);
        const Vec2 base = lines[filled - 1].front()->GetFaceBuffer().getBasePos();
        return {nullptr, vertical ? Vec2(base.x - emptyLines * lineSize, 0) : Vec2(0, base.y + emptyLines * lineSize)};
    }
    const std::shared_ptr<NFace>& last = lines.back().back();
    const CFaceBuffer& buffer = last->GetFaceBuffer();
    const float advance = getAdvance(vertical, buffer.getChar(), buffer.getGlyph());
    const Vec2 base = buffer.getBasePos();
    const Vec2 pen = vertical
                         ? Vec2(static_cast<float>(state.settings.width) - static_cast<float>(lines.size()) * lineSize,
                                base.y + advance)
                         : Vec2(base.x + advance, base.y);
    return {last, pen};
}

}  // namespace tdl::Formatter
