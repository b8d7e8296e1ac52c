#include <cstdio>

// The script converter's entry point. The conversion itself lands with the command table;
// until then the program only says so.
int main() {
    std::puts("tdl-convert: the script conversion is not built yet.");
    return 0;
}
