#pragma once

#include <memory>

namespace tdl::platform {

// What a console program (the player, the script converter) prints for the engine on its
// standard error, besides its own lines. An author reads it for what went wrong, so by
// default it shows the log's warnings and errors and the boxes a window would show (an
// error with the script's place, a failed check, the game's own messages); `verbose`, every
// log line and the platform's notes on the standard output as well. The whole log is in
// debug.txt either way. Without `verbose` the standard output stays the program's own (the
// converter's progress, which a build step reads). Every text is printed as TerminalText:
// what a script or a file name holds never drives the terminal.
//
// A warning is printed the first time its text comes (RepeatedWarnings): one that a game
// gives at every click would bury the few that matter. When the console ends it prints how
// often each was held back. Errors and boxes are printed every time, and so is everything
// under `verbose`.
//
// While held, nothing is printed but kept: a start-up that fails is said in the program's
// one sentence, and what led to it stays in debug.txt.
class Console {
public:
    struct Options {
        // Every log line and the platform's notes, not only what an author must look at.
        bool verbose = false;
    };

    // Takes the engine's debugger output and message boxes, and the output channels of the
    // calling thread, until destroyed. It must outlive the engine: the log manager hands the
    // channels back to it when it ends.
    explicit Console(Options options);
    // Prints what is still kept, then the warnings held back.
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Keeps what would be printed from now on.
    void Hold();
    // Prints what was kept; from now on prints as it comes.
    void Release();
    // Forgets what was kept; from now on prints as it comes.
    void Discard();

private:
    struct Outputs;
    std::unique_ptr<Outputs> _outputs;
};

}  // namespace tdl::platform
