#pragma once

#include <cstddef>
#include <unordered_set>

#include "90.Utility/tstring.h"

namespace tdl {

// What one run of a script line has reported, from the moment a script reads the line until
// it reads on past it: a command the line runs again after waiting for a file belongs to the
// same run. The log writes each of the run's warnings and errors once, and shows an error
// block for the first of its errors only: one fault is one report, however many steps of the
// line meet it. Core thread only.
class LineRun {
public:
    // Whether `text` is reported for the first time in this run; it is remembered. Past the
    // bound of what a run remembers, a text is always new.
    bool FirstReport(const tstring& text);
    // True for the first error of the run: it gets the run's one error block.
    bool TakeErrorBlock();
    // Forgets what was reported: the script reads another line.
    void Clear();

    // The run of the line the core thread works on; null outside any line.
    static LineRun* Current();

    // Makes `run` the current run for the scope's life, unless a run is current already.
    class Scope {
    public:
        explicit Scope(LineRun& run);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool _entered = false;
    };

private:
    // The characters the remembered texts may hold together: a loop over a long list within
    // one line keeps no more than this of its messages.
    static constexpr std::size_t kMostCharacters = std::size_t{1} << 20;

    std::unordered_set<tstring> _reported;
    std::size_t _characters = 0;
    bool _errorBlockShown = false;
};

}  // namespace tdl
