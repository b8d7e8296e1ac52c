#pragma once

#include "90.Utility/tstring.h"

namespace tdl {

// The process-wide parse position: the text of the line being worked on and where it came
// from. Set by line execution, kept after the line ends; core thread only.
class CurParsePosition {
public:
    static tstring& Line();
    static tstring& Source();
};

}  // namespace tdl
