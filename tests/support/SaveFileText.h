#pragma once

#include <string>
#include <string_view>

#include "support/TempProject.h"

namespace tdl::test {

// A save file's text as the engine reads it, from its stored ".mcdat" file: unscrambled, its
// signature line and all; empty when the file cannot be read.
std::string ReadSaveText(const TempProject& project, std::string_view storedFile,
                         TempProject::Where where = TempProject::Where::write);
// Stores `text` as the ".mcdat" file, scrambled as the engine stores it, signed or not as it is.
void WriteSaveText(const TempProject& project, std::string_view storedFile, std::string text,
                   TempProject::Where where = TempProject::Where::write);

// Sets the number the `vnvar` element of that name holds in a save file's text, as a player
// editing the file by hand would (its "literal" and its "number"); false when the text holds
// no such variable.
bool SetSavedNumber(std::string& text, std::string_view name, int value);

}  // namespace tdl::test
