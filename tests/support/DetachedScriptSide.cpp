/*
 * Gives a command text back without its quotes and evaluates nothing in it.
 */
#include "support/DetachedScriptSide.h"

#include "89.Misc/HelperText.h"

namespace tdl::test {

tstring DetachedScriptSide::EvalTextWithParentheses(const tstring&, const tstring& text) {
    return NHelper::removeQuotes(text);
}

}  // namespace tdl::test
