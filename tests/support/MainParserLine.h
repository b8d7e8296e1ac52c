#pragma once

#include <cstdint>

namespace tdl::test {

// Puts the core outside play mode with the main parser at a line the test chooses, as a
// script being read (or rolled back) would, without running a parser. On destruction the
// core variables return to their defaults and the line to "no parser".
class MainParserLine {
public:
    explicit MainParserLine(std::int32_t line = 0);
    ~MainParserLine();
    MainParserLine(const MainParserLine&) = delete;
    MainParserLine& operator=(const MainParserLine&) = delete;

    void Set(std::int32_t line);
};

}  // namespace tdl::test
