#pragma once

#include <string>
#include <vector>

namespace tdl {

// What an engine start does for the signatures of the save files in SaveData/: the files that
// were there before this installation had its key are signed as they are when the key is
// made, and those the player names to trust once (--trust-save) are signed as they are now.
// Either way the log says so for each file.
class SaveFileTrust {
public:
    // Signs every save file of the save folder; for the start that made the key.
    static void SignFilesSavedBeforeTheKey();
    // Signs each file named, by its name in SaveData/ ("saveslot1.xml", or its stored name
    // "saveslot1.mcdat"); a name that is no save file's, or a file that cannot be signed, is
    // said and left.
    static void TrustOnce(const std::vector<std::string>& names);
};

}  // namespace tdl
