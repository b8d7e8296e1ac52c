#pragma once

#include "90.Utility/tstring.h"

namespace tdl {

// Why the engine could not start, in one sentence that the game's author can act on: the
// project file as the author names it and what is wrong with it ("Config/settings.xml: no
// CommandFile attribute on <Settings>"). The code that finds the fault records it, before
// the failed checks that follow from it; the program that started the engine shows it.
class StartupError {
public:
    // Logs the sentence as an error and keeps it, unless one is kept already: the first
    // fault found is the one to mend, the steps after it only fail because of it.
    static void Record(const tstring& sentence);
    // The sentence kept, empty when there is none; it is forgotten, so that a later start
    // in the same process begins without one.
    static tstring Take();
};

}  // namespace tdl
