#pragma once

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "90.Utility/tstring.h"

namespace tdl {

// What one run of a script line has reported, from the moment a script reads the line until
// it reads on past it: a command the line runs again after waiting for a file belongs to the
// same run. A fault is reported once for each run of the command that meets it: the log
// writes each of a command's warnings and errors once, and shows an error block for the
// first of its errors only, however many steps of the command meet it (its expansion, its
// handler, each try while it waits for a file). Another command of the line, after a wait or
// not, reports as it would on a line of its own. A line a command runs (a condition's
// command, a line an object keeps, run at once) is part of that command's run, and its own
// commands are commands of their own within it. Core thread only.
class LineRun {
    // One step of where the run stands below its line: a command of a line (its index) or a
    // line a command runs (its number among the lines that try of the command ran). The scope
    // of the step holds it; each names the step around it.
    struct Step {
        bool command = false;
        std::size_t number = 0;
        std::size_t linesRun = 0;
        Step* outer = nullptr;
    };

public:
    LineRun() = default;
    // Its steps point into the scopes that run it.
    LineRun(const LineRun&) = delete;
    LineRun& operator=(const LineRun&) = delete;

    // Whether `text` is reported for the first time where the run stands: neither the
    // command that runs nor a command or line around it reported it. It is remembered. Past
    // the bounds of what a run remembers, a text is always new.
    bool FirstReport(const tstring& text);
    // True for the first error of the command that runs (of the line, outside its commands):
    // it gets the one error block.
    bool TakeErrorBlock();
    // Forgets what was reported: the script reads another line.
    void Clear() {
        if (!_reports.empty()) Forget();
        _characters = 0;
        _linesRun = 0;
    }
    // Whether a scope holds the run: its line runs now, though a line within it may have made
    // another run current.
    bool InUse() const { return _inUse; }

    // The run of the line the core thread works on; null outside any line.
    static LineRun* Current() { return t_current; }

    // Makes `run` the current run for the scope's life; the run current before is current
    // again after it.
    class Scope {
    public:
        explicit Scope(LineRun& run) : _run(run), _previous(t_current) {
            // Each read of the line tries it again from its start: its first line run is
            // again its first.
            _run._linesRun = 0;
            _run._inUse = true;
            t_current = &run;
        }
        ~Scope() {
            _run._inUse = false;
            t_current = _previous;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        LineRun& _run;
        LineRun* _previous;
    };

    // The command at `index` of the line the current run stands in runs for the scope's life:
    // what it reports is its own. Run again (after waiting for a file), it is the same command.
    class Command {
    public:
        explicit Command(int index) : _run(t_current) {
            if (_run) _run->Enter(_step, true, static_cast<std::size_t>(index));
        }
        ~Command() {
            if (_run) _run->_innermost = _step.outer;
        }
        Command(const Command&) = delete;
        Command& operator=(const Command&) = delete;

    private:
        LineRun* _run;
        Step _step;
    };

    // A line the command the run stands in runs now, for the scope's life: the command's
    // first such line is its first line at each of its tries, the second its second, ...
    class Line {
    public:
        explicit Line(LineRun& run);
        ~Line();
        Line(const Line&) = delete;
        Line& operator=(const Line&) = delete;

    private:
        LineRun& _run;
        Step _step;
    };

private:
    // What one place of the run (the line, a command, a line a command runs) reported.
    struct Reports {
        std::unordered_set<tstring> texts;
        bool errorBlockShown = false;
    };
    // A place by the place around it (its number in `_reports`) and its step there.
    struct PlaceKey {
        std::size_t outer;
        bool command;
        std::size_t number;
        bool operator==(const PlaceKey&) const = default;
    };
    struct PlaceHash {
        std::size_t operator()(const PlaceKey& key) const noexcept;
    };

    // The steps from the line in to where the run stands.
    std::vector<const Step*> StepsToHere() const;
    // The place within `outer` at `step`, when it has reported or holds a place that has.
    std::optional<std::size_t> Within(std::size_t outer, const Step& step) const;
    // The reports of the place the run stands at, made with the places around it when new;
    // null past the bound of places.
    Reports* ReportsHere();
    // The run stands at `step` within where it stood, until the step's scope ends.
    void Enter(Step& step, bool command, std::size_t number) {
        step.command = command;
        step.number = number;
        step.outer = _innermost;
        _innermost = &step;
    }
    // Drops the places and what they reported.
    void Forget();

    // The characters the remembered texts may hold together: a loop over a long list within
    // one line keeps no more than this of its messages.
    static constexpr std::size_t kMostCharacters = std::size_t{1} << 20;
    // The places that remember what they reported: a line of more commands than this, or a
    // command running more lines, says each fault of those past it every time.
    static constexpr std::size_t kMostPlaces = 4096;

    // Per thread, so that what other threads log is never taken for a line's.
    static inline thread_local LineRun* t_current = nullptr;

    // Where the run stands below its line; null at the line itself.
    Step* _innermost = nullptr;
    // The lines the line itself ran outside its commands, at this read of it.
    std::size_t _linesRun = 0;
    // The places that reported and the places around them, the line's first; empty while
    // nothing was reported.
    std::vector<Reports> _reports;
    std::unordered_map<PlaceKey, std::size_t, PlaceHash> _places;
    std::size_t _characters = 0;
    bool _inUse = false;
};

}  // namespace tdl
