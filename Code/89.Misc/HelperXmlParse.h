#pragma once

#include <cstddef>
#include <string_view>

#include "90.Utility/tstring.h"

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

// How every XML file the engine reads (the settings, the command file, the save slots and
// the global file) becomes a document: the one parse, its one bound and its one way of
// saying where a file goes wrong.
namespace tdl::NHelperXML {

// The deepest nesting of elements a file may have. The engine's own saves nest about a
// dozen deep (objects, their components, their values); a value of nested lists or maps
// takes two or three levels a level, so the deepest value the JSON reader makes (512
// levels) still fits. Past it a file is refused whole: the readers that walk a document
// recurse once a level, and writing a document back indents each line once a level, so a
// small file nested a hundred thousand deep would take gigabytes.
inline constexpr std::size_t kMaxElementDepth = 2048;

// Parses `bytes` (in any encoding the parser detects) into `document` and answers what is
// wrong with them, empty when nothing is: the parser's description, or the nesting past
// kMaxElementDepth, and where in the file, "Start-end tags mismatch (at line 3, column 1,
// byte 40)". A tag left open names the element that is not closed and where it opens. A
// refused document is left empty.
tstring ParseDocument(pugi::xml_document& document, std::string_view bytes);

// What nests deeper than kMaxElementDepth in a document about to be written, empty when
// nothing does: the named elements (those with a "name" attribute) on the way down to the
// first element too deep, the outermost and the innermost, `vnvar "g"` or `obj "root" ...
// obj "o1017"`, so that a refused save says which variable or object it could not hold.
tstring DepthProblem(const pugi::xml_node& document);

}  // namespace tdl::NHelperXML
