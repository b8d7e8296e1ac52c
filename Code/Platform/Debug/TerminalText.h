#pragma once

#include <string>
#include <string_view>

namespace tdl::platform {

// A text as the engine's programs show it on a terminal. Much of what they print comes from
// outside: a script's line, a file's name, an argument. A terminal acts on the control
// characters in it (an escape sequence recolours or clears the screen, a carriage return
// writes over the line, a NUL is no text at all), and bytes that are not UTF-8 show as
// nothing the author can name. Each of those is written as "\xNN", one for each of its
// bytes; line feeds and tabs stay.
std::string TerminalText(std::string_view utf8);

}  // namespace tdl::platform
