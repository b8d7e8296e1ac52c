#pragma once

#include "90.Utility/tstring.h"

namespace tdl {

// The process-wide parse position: the text of the line being worked on and where it came
// from. Set by line execution, kept after the line ends; core thread only.
class CurParsePosition {
public:
    static tstring& Line();
    static tstring& Source();
    // The command in Line() as the script wrote it, where its expressions made Line() another
    // text (a call's parentheses replaced by the call's value); empty where Line() is as
    // written. Whoever sets Line() clears it.
    static tstring& Written();
};

}  // namespace tdl
