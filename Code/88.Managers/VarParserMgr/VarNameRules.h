#pragma once

#include "90.Utility/tstring.h"

namespace tdl {

// Object type keywords ("cg", "bg", ... in every language of the command file) cannot name
// variables. The command manager owns those keywords: it installs its test while its table
// exists and removes it (nullptr) when it goes; without a table no word is a keyword.
using ObjectTypeKeywordTest = bool (*)(const tstring& word);
void SetObjectTypeKeywordTest(ObjectTypeKeywordTest test);
bool IsObjectTypeKeyword(const tstring& word);

}  // namespace tdl
