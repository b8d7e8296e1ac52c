#pragma once

#include "90.Utility/tstring.h"

namespace tdl {

// A voice kept with a backlog line: the line (or, from a view, the row; -1 for none) and
// the voice command's file (expanded) and its next two arguments as written, which are all
// a replay needs. They stay three texts, so a file name with a blank replays as it is.
struct BacklogVoiceInfo {
    int index = -1;
    tstring file;
    tstring volume_var;
    tstring on_var;
};

}  // namespace tdl
