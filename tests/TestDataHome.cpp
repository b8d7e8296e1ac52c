// The save files a test, a benchmark or a fuzzer writes are signed with a key of its own
// process, never with the key of the user who runs it: before main, XDG_DATA_HOME names a
// fresh folder of this process, removed when it ends, and the key is made there at once, so
// that no test is the first start of an installation unless it points XDG_DATA_HOME elsewhere
// itself. The players and converters a test runs inherit the folder, and so the key. Linked
// into every test, benchmark and fuzz program.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Platform/Files/InstallationKey.h"

namespace {

class TestDataHome {
public:
    TestDataHome() {
        const char* temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary && temporary[0] == '/' ? temporary : "/tmp") + "/tdl-data.XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr || ::setenv("XDG_DATA_HOME", pattern.c_str(), 1) != 0) {
            std::perror("no data folder of the test process's own");
            std::abort();
        }
        _folder = pattern;
        _maker = ::getpid();
        const tdl::platform::InstallationKey key = tdl::platform::InstallationKey::ReadOrMake();
        if (!key.key) std::fprintf(stderr, "no save key for the test process: %s\n", key.problem.c_str());
    }
    // Only by the process that made it: a child forked for a death test ends with the copy of
    // this object, while its parent still uses the folder.
    ~TestDataHome() {
        if (::getpid() != _maker) return;
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
    TestDataHome(const TestDataHome&) = delete;
    TestDataHome& operator=(const TestDataHome&) = delete;

private:
    std::string _folder;
    pid_t _maker = 0;
};

const TestDataHome kDataHome;

}  // namespace
