#pragma once

namespace tdl::CoreUtility {

// The exit clean-up of the singleton holders. Each holder notes when it takes a fresh
// instance and when it gives its instance up; at process exit the holders that still hold
// one delete it, the most recently created first. A manager is made after the managers it
// uses, so it goes before them: the stream loader and the log manager, made first, go last.

// The holder whose clean-up this is now holds a fresh instance: its clean-up moves to the
// top of the stack (a replaced instance counts as made now).
void NoteSingletonCreated(void (*destroyAtExit)());

// The holder's instance is gone: there is nothing left for its clean-up to do.
void NoteSingletonDestroyed(void (*destroyAtExit)());

// Runs the clean-ups of the holders that still hold an instance, newest first, and forgets
// them. Called once at process exit; tests call it to check the order.
void RunSingletonExitCleanups();

}  // namespace tdl::CoreUtility
