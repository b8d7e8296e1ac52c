/*
 * Word checks go through one atomic function pointer, loaded once per query so the null check and
 * the call use the same test.
 */
#include "88.Managers/VarParserMgr/VarNameRules.h"

#include <atomic>

namespace tdl {

namespace {
std::atomic<ObjectTypeKeywordTest> g_keywordTest{nullptr};
}

void SetObjectTypeKeywordTest(ObjectTypeKeywordTest test) { g_keywordTest.store(test); }

bool IsObjectTypeKeyword(const tstring& word) {
    const ObjectTypeKeywordTest test = g_keywordTest.load();
    return test != nullptr && test(word);
}

}  // namespace tdl
