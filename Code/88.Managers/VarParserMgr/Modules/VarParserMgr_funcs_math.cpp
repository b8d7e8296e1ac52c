#include <cmath>

#include "88.Managers/VarParserMgr/Modules/BuiltinArgs.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperRandom.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperTime.h"

// The current time as text, random integers, the smallest and largest of numbers, rounding,
// and the tdMath group. Results are the C library's double-precision answers, NaN and
// infinities included; only the rounding functions work in single precision.
namespace tdl {

namespace {

using Calc::Token;
using Calc::TokenType;
using Calc::VarParser;
using namespace Calc::Builtin;

// The scene's conversions between script depth r and position z, in single precision as
// the transforms store them: z_to_r is not exactly 1 / r_to_z.
constexpr float kRToZ = 100.0f;
constexpr float kZToR = 0.01f;

// How a result becomes a token: INTEGER or FLOAT after its value, always FLOAT, or always
// INTEGER (truncated to 32 bits).
enum class Result { by_value, floating, integer };

using Unary = double (*)(double);

TokenPtr Answer(double value, Result result) {
    switch (result) {
        case Result::by_value: return std::make_shared<Token>(value);
        case Result::integer: return std::make_shared<Token>(TokenType::INTEGER, value);
        default: return std::make_shared<Token>(TokenType::FLOAT, value);
    }
}

// A function of exactly one number.
CVarParserMgr::BuiltinFunction OfOneNumber(Unary f, Result result) {
    return [f, result](const Args& args, VarParser& parser) {
        if (args.size() != 1 || !IsNumber(args[0])) return InvalidInput(parser);
        return Answer(f(args[0]->number), result);
    };
}

double Pi() { return std::acos(-1.0); }

TokenPtr tdTimeNow(const Args& args, VarParser& parser) {
    if (args.size() != 1 || !IsString(args[0])) return InvalidInput(parser);
    return Token::MakeString(NHelper::getCurrentTimeString(NHelper::removeQuotes(args[0]->literal)));
}

// Both bounds can come out, each half as often as a value between them. A count other than
// two is bad input like any other: a failure that gave no reason left the author guessing.
TokenPtr tdRandom(const Args& args, VarParser& parser) {
    if (!AllNumbers(args) || args.size() != 2) return InvalidInput(parser);
    return Answer(NHelper::getRandomInt(ToInt(*args[0]), ToInt(*args[1])), Result::integer);
}

// The first value that no later one beats strictly; its type follows the value.
template <class Beats>
TokenPtr Extreme(const Args& args, VarParser& parser, Beats beats) {
    if (args.empty() || !AllNumbers(args)) return InvalidInput(parser);
    double best = args[0]->number;
    for (const TokenPtr& arg : args) {
        if (beats(arg->number, best)) best = arg->number;
    }
    return Answer(best, Result::by_value);
}

TokenPtr tdMin(const Args& args, VarParser& parser) {
    return Extreme(args, parser, [](double a, double b) { return a < b; });
}

TokenPtr tdMax(const Args& args, VarParser& parser) {
    return Extreme(args, parser, [](double a, double b) { return a > b; });
}

TokenPtr tdMathPi(const Args& args, VarParser& parser) {
    if (!args.empty()) return InvalidInput(parser);
    return Answer(Pi(), Result::floating);
}

TokenPtr tdMathAtan2(const Args& args, VarParser& parser) {
    if (args.size() != 2 || !AllNumbers(args)) return InvalidInput(parser);
    return Answer(std::atan2(args[0]->number, args[1]->number), Result::floating);
}

}  // namespace

void CVarParserMgr::RegisterMathFunctions() {
    RegisterFunction(L"tdTimeNow", tdTimeNow);
    RegisterFunction(L"tdRandom", tdRandom);
    RegisterFunction(L"tdMin", tdMin);
    RegisterFunction(L"tdMax", tdMax);
    // Rounded in single precision: large values lose their low digits first.
    RegisterFunction(L"tdRoundToInteger",
                     OfOneNumber([](double x) -> double { return std::round(ToSingle(x)); }, Result::integer));
    RegisterFunction(L"tdFloor",
                     OfOneNumber([](double x) -> double { return std::floor(ToSingle(x)); }, Result::integer));
    RegisterFunction(L"tdMath::pi", tdMathPi);
    RegisterFunction(L"tdMath::deg", OfOneNumber([](double x) { return x / Pi() * 180.0; }, Result::floating));
    RegisterFunction(L"tdMath::rad", OfOneNumber([](double x) { return Pi() * x / 180.0; }, Result::floating));
    RegisterFunction(L"tdMath::r_to_z", OfOneNumber([](double x) { return x * kRToZ; }, Result::floating));
    RegisterFunction(L"tdMath::z_to_r", OfOneNumber([](double x) { return x * kZToR; }, Result::floating));
    RegisterFunction(L"tdMath::abs", OfOneNumber([](double x) { return std::fabs(x); }, Result::by_value));
    RegisterFunction(L"tdMath::sin", OfOneNumber([](double x) { return std::sin(x); }, Result::floating));
    RegisterFunction(L"tdMath::cos", OfOneNumber([](double x) { return std::cos(x); }, Result::floating));
    RegisterFunction(L"tdMath::tan", OfOneNumber([](double x) { return std::tan(x); }, Result::floating));
    RegisterFunction(L"tdMath::asin", OfOneNumber([](double x) { return std::asin(x); }, Result::floating));
    RegisterFunction(L"tdMath::acos", OfOneNumber([](double x) { return std::acos(x); }, Result::floating));
    RegisterFunction(L"tdMath::atan", OfOneNumber([](double x) { return std::atan(x); }, Result::floating));
    RegisterFunction(L"tdMath::atan2", tdMathAtan2);
    RegisterFunction(L"tdMath::sqrt", OfOneNumber([](double x) { return std::sqrt(x); }, Result::floating));
}

}  // namespace tdl
