#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>

#include "88.Managers/VarParserMgr/Token.h"
#include "89.Misc/HelperXmlParse.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/tstring.h"

// How far a script value may grow: how deeply lists and hash maps nest, and how long a
// string is. Both are derived from what the XML files hold, so that every value a script
// can make is one a save writes and reads back; every walk over a value (copy, compare,
// print, save, load, release) recurses once a level and so stays far within the stack.
namespace tdl::Calc::ValueBounds {

// Where a variable's `value` element stands at the deepest in a document the engine
// writes: a parser's script-local variable in a slot, Parsers/Parser/Variables/vnvar/value
// (a data variable stands one higher, a global or a settings variable lower still).
inline constexpr std::size_t kOutermostValueElement = 5;

// The elements one level of nesting costs at most: a hash map's entry is a `pair` in the
// map's `hashmap_content`, its value a `value` in the pair (a list's element costs two).
inline constexpr std::size_t kElementsPerLevel = 3;

// How many lists and hash maps may hold one another in one value, the outermost counting
// one (a number or a string nests no level). The innermost container's entries stand
// kElementsPerLevel deeper than it, at most NHelperXML::kMaxElementDepth: 681 levels.
inline constexpr std::size_t kMaxDepth = (NHelperXML::kMaxElementDepth - kOutermostValueElement) / kElementsPerLevel;

// The longest string, in characters: 8 Mi. A character takes at most six bytes in a file
// (a quote written as "&quot;"), so a string this long still leaves a quarter of the
// largest XML file (NHelperXML::kMaxFileBytes) to the rest of its save, and a game's whole
// text, some million characters, fits many times over.
inline constexpr std::size_t kMaxStringLength = NHelperXML::kMaxFileBytes / 8;

// "value nested deeper than 681 levels", "string longer than 8388608 characters".
tstring TooDeepText();
tstring TooLongText();

// Whether a value's text stays within kMaxStringLength, when it is a string.
bool StringFits(const Token& value);
// Whether "+" of two strings, the lengths of their literals given (their texts between
// quotes), gives a string within kMaxStringLength.
bool JoinFits(std::size_t leftLiteral, std::size_t rightLiteral);

// Whether a text of `length` characters, its {{...}} groups replaced by their values into
// `grown` characters, grew by at most kMaxStringLength: each value is a string within the
// bound, but a line may hold thousands of groups. Past it the text is left as it was, and
// LogGrowthRefused says so: "{{...}} values longer than their text by more than 8388608
// characters on '<text>'; the text is left as it was".
bool GrowthFits(std::size_t length, std::size_t grown);
void LogGrowthRefused(const tstring& text);

// The characters of the texts a value holds (its strings, and its lists' and hash maps'
// strings and keys): what a save writes of it, at one byte a character at least. With
// `heldOnce`, a long text (IsSharedText) already in the set counts nothing and one that is
// not is added to it, as a document kept in memory holds such a text once (HeldTexts).
std::size_t TextCharacters(const Token& value, std::unordered_set<const Token*>* heldOnce);

// Gives the value the place `level` inside a variable's value (0: the variable's value
// itself, 1: an element of it, ...) and its lists and hash maps the places below, and
// answers whether it fits there: whether level + its depth (the lists and hash maps that
// hold one another in it) stays within kMaxDepth. A value that does not fit is not to be
// put there. The evaluator hands out the containers a variable holds, so whatever puts a
// value into one of them, wherever it stands, asks the place from here.
bool Place(Token& value, std::uint32_t level);

}  // namespace tdl::Calc::ValueBounds
