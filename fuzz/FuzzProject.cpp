/*
 * Puts fuzzed bytes into one on-disk project that the whole process shares, and can run a fresh
 * engine on it. Files stay there between inputs until overwritten or removed.
 */
#include "FuzzProject.h"

#include "00.Core/CoreMgr.h"
#include "90.Utility/Foundation/NEncrypt.h"
#include "support/EngineRun.h"
#include "support/ExampleProject.h"
#include "support/TempProject.h"

namespace tdl::fuzz {

const test::TempProject& FuzzProject() {
    static const test::TempProject project;
    // A static initialiser runs once, so later calls skip this write.
    static const bool written = (test::WriteExampleProject(project), true);
    static_cast<void>(written);
    return project;
}

void WriteStoredFile(std::string_view storedName, std::string plain, SaveFileKind kind) {
    SaveSignature::Sign(plain, kind);
    NEncrypt::EncryptText(plain, -1);
    FuzzProject().Write(storedName, plain, test::TempProject::Where::write);
}

void StartWithFile(std::string_view relative, std::string bytes, int frames) {
    FuzzProject().Write(relative, bytes);
    test::EngineRun engine(FuzzProject());
    if (!engine.Init()) return;
    for (int frame = 0; frame < frames; ++frame) {
        // Five frames move the clock about 83 ms.
        engine.Clock().AdvanceMs(1000.0 / 60.0);
        engine.Core().Tick(false);
    }
}

std::string Bytes(const unsigned char* data, std::size_t size) {
    // The explicit size keeps embedded zero bytes.
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace tdl::fuzz
