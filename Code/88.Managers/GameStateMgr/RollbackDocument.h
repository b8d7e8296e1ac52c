#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "88.Managers/VarParserMgr/HeldTexts.h"

namespace pugi {
class xml_document;
}

namespace tdl {

// A rollback point's save document, kept as its text rather than as a parsed tree (a tree
// takes several times the memory of its text). The text is cut into pieces where its
// content says so, and a piece the point before holds too is shared with it: a story
// changes a little from one point to the next, so most of a point is its neighbour's.
//
// The text is the document written without indents and read back with no whitespace or
// line-end conversion, so the document a point gives back is the one it was made from. Its
// variables' long texts are not in it: the point holds them as they are (HeldTexts), and the
// document is read with them bound (Held).
class RollbackDocument {
public:
    // The document `doc`, sharing what it has in common with `previous` (null: nothing),
    // with the long texts `held` holds of it.
    static std::shared_ptr<const RollbackDocument> Pack(const pugi::xml_document& doc, const RollbackDocument* previous,
                                                        HeldTexts held = {});

    // The document again, into `doc` (reset first); false, with `doc` empty, should its
    // text not read back.
    bool Unpack(pugi::xml_document& doc) const;
    // The long texts its variables hold.
    const HeldTexts& Held() const { return _held; }
    // The number of bytes of text the point holds, shared pieces included.
    std::size_t TextSize() const;

private:
    using Piece = std::shared_ptr<const std::string>;
    std::vector<Piece> _pieces;
    HeldTexts _held;
};

}  // namespace tdl
