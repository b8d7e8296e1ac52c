#pragma once

namespace tdl {

// Connects the text layout to the managers it asks (the command table for the markup's
// style names, the variable parser, the parser state, the text tables), or disconnects it.
void InstallTextLayoutHooks();
void RemoveTextLayoutHooks();

}  // namespace tdl
