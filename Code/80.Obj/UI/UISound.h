#pragma once

#include "90.Utility/tstring.h"

namespace tdl {

// Starts `file` as the sound object `objectName` for the control named `owner`, through the
// core's immediate queue: a sound of the same owner still queued gets the new file instead,
// so of a touch and a press in one frame only the press sounds. Nothing for an empty file.
void StartUISound(const tstring& owner, const tstring& objectName, const tstring& file);

}  // namespace tdl
