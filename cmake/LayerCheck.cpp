// The entry point of the layer link checks (cmake/Layers.cmake): the program is never run;
// linking it is the check. The precompiled header's own object is built from it too.
int main() {
    return 0;
}
