#pragma once

#include <optional>
#include <string>

namespace tdl::test {

// XDG_DATA_HOME pointing, while alive, at a fresh empty folder of its own (removed at the
// end), with the previous value put back after: the data folder of another installation,
// whose save key the next signature or check reads or makes there.
//
//     test::ScopedDataHome other;      // no key yet: the engine's next start makes it
//     ASSERT_TRUE(engine.Init());
class ScopedDataHome {
public:
    ScopedDataHome();
    ~ScopedDataHome();
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

    // The folder XDG_DATA_HOME names, without a trailing "/".
    const std::string& Folder() const { return _folder; }
    // Where the key lies in it: Folder() + "/Tandrel/save-signing.key".
    std::string KeyPath() const;

private:
    std::string _folder;
    std::optional<std::string> _previous;
};

}  // namespace tdl::test
