#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "88.Managers/VarParserMgr/Token.h"

namespace tdl {

// The long texts (IsSharedText) of a save document that is kept in memory, a rollback point
// or the running game a load keeps to return to, held as the values themselves rather than
// written out as text: nothing changes such a value in place, so holding it keeps it as it
// was, and a rollback gives each variable the very value it had. A text of megabytes would
// otherwise be converted to the document's text and back, character by character, at every
// rollback point and every rollback, and a text shared by many variables written once for
// each. Its `value` element then holds the text's number among the held ones ("held").
//
// A document's values hold their texts here only while a Writing scope binds the two, and
// read them back only while a Reading scope does: every other document (a slot file, the
// global document) is written and read whole, and a file that names a held text is read as
// if it did not. Core thread only.
class HeldTexts {
public:
    // While it lives, the values written into `doc` hold their long texts in `texts`.
    class Writing {
    public:
        Writing(const pugi::xml_document& doc, HeldTexts& texts);
        ~Writing();
        Writing(const Writing&) = delete;
        Writing& operator=(const Writing&) = delete;
    };
    // While it lives, the values read from `doc` take their held texts from `texts`.
    class Reading {
    public:
        Reading(const pugi::xml_document& doc, const HeldTexts& texts);
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;
    };

    // The texts a Writing scope binds to the document of `node`; null when none does.
    static HeldTexts* WritingInto(const pugi::xml_node& node);
    // The texts a Reading scope binds to the document of `node`; null when none does.
    static const HeldTexts* ReadingFrom(const pugi::xml_node& node);

    // The number of `text` (IsSharedText) among the held ones, held now if it was not (a
    // text shared by several variables is held once).
    std::size_t Hold(const std::shared_ptr<Calc::Token>& text);
    // The text of that number; null when none has it.
    std::shared_ptr<Calc::Token> Find(std::size_t number) const;
    // The characters of the texts held, each once.
    std::size_t Characters() const { return _characters; }

private:
    std::vector<std::shared_ptr<Calc::Token>> _texts;
    std::unordered_map<const Calc::Token*, std::size_t> _numbers;
    std::size_t _characters = 0;
};

}  // namespace tdl
