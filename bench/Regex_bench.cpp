// Times the engine's regular expressions against std::wregex doing the same work with
// patterns compiled once, in the same run.
//
// Line macros: 20,000 script lines of speech, commands and text pass through four macros
// of the kinds authors write (a speaker shorthand, a markup tag, a word swap and a number
// with its unit) through NHelper::applyMacro, as the parser applies them to each line.
// Name filter: 500 object names searched with a render-filter pattern through
// NHelper::regexSearch. Prints the best time of each, the std::wregex time and the ratio.
//
//   Regex_bench [rounds]
//
// Build it in a release tree for figures worth quoting.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <regex>
#include <string>
#include <vector>

#include "89.Misc/HelperRegex.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLines = 20000;
constexpr int kNames = 500;
constexpr int kNameRounds = 40;

struct Macro {
    const wchar_t* source;
    const wchar_t* destination;
};

const Macro kMacros[] = {
    {LR"(^@(\w+) (.*)$)", LR"(name $1 "$2")"},
    {LR"(\[b\](.*?)\[/b\])", L"<textBold true>$1</>"},
    {L"colour", L"color"},
    {LR"((\d+) ?yen\b)", L"$1\u5186"},
};

const wchar_t* const kLineShapes[] = {
    L"@alice So you came back after all, with 300 yen in your pocket?",
    L"\"The lantern was lit at dusk, and its colour was the [b]colour of ash[/b].",
    L"bg forest_night 0 0 fadeIn 500",
    L"-\"Nobody answered. The wind kept at the shutters, colour by colour.",
    L"var gold {{gold + 25}}",
};

const wchar_t* const kNameShapes[] = {L"ui_button_", L"bg_layer_", L"chara_alice_", L"fx_tmp_", L"text_main_"};
const wchar_t kFilter[] = L"^ui_|_tmp_[0-9]+$";

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

template <class Work>
double Best(int rounds, Work work) {
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, Seconds(Clock::now() - start));
    }
    return best;
}

std::wregex Compiled(const wchar_t* pattern) {
    std::wregex re;
    re.imbue(std::locale::classic());
    re.assign(pattern, std::regex_constants::ECMAScript);
    return re;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<std::wstring> lines;
    for (int i = 0; i < kLines; ++i) lines.emplace_back(kLineShapes[i % std::size(kLineShapes)]);
    std::vector<std::wstring> names;
    for (int i = 0; i < kNames; ++i) names.push_back(kNameShapes[i % std::size(kNameShapes)] + std::to_wstring(i));

    std::size_t engineChars = 0;
    const double engineMacros = Best(rounds, [&] {
        engineChars = 0;
        for (std::wstring line : lines) {
            for (const Macro& macro : kMacros) {
                if (auto replaced = tdl::NHelper::applyMacro(line, macro.source, macro.destination)) line = *replaced;
            }
            engineChars += line.size();
        }
    });
    std::vector<std::wregex> regexes;
    for (const Macro& macro : kMacros) regexes.push_back(Compiled(macro.source));
    std::size_t plainChars = 0;
    const double plainMacros = Best(rounds, [&] {
        plainChars = 0;
        for (std::wstring line : lines) {
            for (std::size_t m = 0; m < regexes.size(); ++m) line = std::regex_replace(line, regexes[m], kMacros[m].destination);
            plainChars += line.size();
        }
    });

    int engineHits = 0;
    const double engineNames = Best(rounds, [&] {
        engineHits = 0;
        for (int r = 0; r < kNameRounds; ++r) {
            for (const auto& name : names) engineHits += tdl::NHelper::regexSearch(name, kFilter);
        }
    });
    const std::wregex filter = Compiled(kFilter);
    int plainHits = 0;
    const double plainNames = Best(rounds, [&] {
        plainHits = 0;
        for (int r = 0; r < kNameRounds; ++r) {
            for (const auto& name : names) plainHits += std::regex_search(name, filter);
        }
    });

    if (engineChars != plainChars || engineHits != plainHits) {
        std::printf("the engine and std::wregex disagree: %zu/%zu characters, %d/%d names\n", engineChars, plainChars,
                    engineHits, plainHits);
        return 1;
    }
    std::printf("line macros (%d lines x %zu macros): engine %.2f ms, std::wregex %.2f ms, ratio %.2f\n", kLines,
                std::size(kMacros), engineMacros * 1000.0, plainMacros * 1000.0, engineMacros / plainMacros);
    std::printf("name filter (%d names x %d): engine %.2f ms, std::wregex %.2f ms, ratio %.2f\n", kNames, kNameRounds,
                engineNames * 1000.0, plainNames * 1000.0, engineNames / plainNames);
    return 0;
}
