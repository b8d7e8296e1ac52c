#pragma once

#include <span>
#include <vector>

#include "90.Utility/Math/ColourRGBA.h"
#include "90.Utility/tstring.h"

// NHelper checks of the tokens of one command line.
namespace tdl::NHelper {

// The tokens of one command line, as the token checks read them. An index is valid when
// it is below the number of tokens.
using TokenView = std::span<const tstring>;

// Each index is taken in list order; a check fails at the first index that is not below
// the number of tokens or whose token fails; an empty index list passes.

bool checkTokensAreNumbers(TokenView tokens, const std::vector<int>& indexes);
// Numbers that do not start with "-" ("+5" passes, "-0" fails).
bool checkTokensAreUnsignedNumbers(TokenView tokens, const std::vector<int>& indexes);
bool checkTokensArePercents(TokenView tokens, const std::vector<int>& indexes);
bool checkTokensAreBools(TokenView tokens, const std::vector<int>& indexes);
// At least 2 characters, the first and the last a double quote.
bool checkTokensAreQuoted(TokenView tokens, const std::vector<int>& indexes);

struct TokenColour {
    bool fromHexToken = false;  // written as one "#RRGGBB" or "#RRGGBBAA" token
    CoreMath::Colour colour = CoreMath::Colour::White;
    bool failed = false;  // the tokens gave no colour; `colour` is then white
};

// The colour written at `index`: one "#RRGGBB" or "#RRGGBBAA" token, or three decimal
// tokens with an optional fourth for alpha. Decimal channels are not limited to 0..255.
TokenColour getColourFromTokens(TokenView tokens, int index);

}  // namespace tdl::NHelper
