/*
 * Checks where the save key is looked for, how it is made, and which states of its file and folder
 * are refused. Each test works in a ScopedDataHome, arranges what lies there, and calls
 * InstallationKey::ReadOrMake, whose result carries either a key or the text of a problem. Rights,
 * sizes and kinds of entry are read back from the file system and not taken from the result. The
 * environment variables belong to the whole process, so a test that changes HOME itself has to put
 * it back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "Platform/Files/InstallationKey.h"
#include "support/ImmutableEntry.h"
#include "support/ScopedDataHome.h"

// The save key of an installation: made once, for its owner's eyes alone, read back the same,
// and refused (never replaced) when what lies at its place could have been read or put there
// by another user.

namespace tdl::platform {
namespace {

namespace fs = std::filesystem;

// The mask drops the bits for the kind of file and keeps the rights: a regular file of mode
// 0100600 gives 0600. A path that cannot be examined gives 0, which matches none of the rights
// expected here.
mode_t RightsOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(InstallationKey, TheFirstAskMakesAnOwnerOnlyKeyThatLaterAsksRead) {
    const test::ScopedDataHome home;
    // An assertion and not an expectation: if the place were another one, the test must stop
    // before a key is made there.
    ASSERT_EQ(InstallationKey::FilePath(), home.KeyPath());
    const InstallationKey made = InstallationKey::ReadOrMake();
    ASSERT_TRUE(made.key) << made.problem;
    EXPECT_TRUE(made.made);
    // The owner may read and write the file. The folder also needs the execute right, without
    // which it could not be entered, hence 0700.
    EXPECT_EQ(RightsOf(home.KeyPath()), 0600u);
    EXPECT_EQ(RightsOf(home.Folder() + "/Tandrel"), 0700u);
    EXPECT_EQ(fs::file_size(home.KeyPath()), KeyedHash::kKeyBytes);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(home.Folder() + "/Tandrel"), fs::directory_iterator()), 1);

    // The second ask finds the file of the first. The flag tells reading from making, and the
    // equal bytes show that the file holds the key that was handed out.
    const InstallationKey read = InstallationKey::ReadOrMake();
    ASSERT_TRUE(read.key) << read.problem;
    EXPECT_FALSE(read.made);
    EXPECT_EQ(*read.key, *made.key);

    // A second data folder stands for another installation. With no key in it yet, one must be
    // made afresh.
    const test::ScopedDataHome other;
    const InstallationKey another = InstallationKey::ReadOrMake();
    ASSERT_TRUE(another.key);
    EXPECT_NE(*another.key, *made.key) << "each installation makes its own";
}

TEST(InstallationKey, WithoutXdgDataHomeTheKeyLiesInTheHomesDataFolder) {
    const test::ScopedDataHome home;
    // getenv gives null for an unset variable, and a std::string must not be built from null. The
    // value is copied because the setenv calls below may change what the pointer leads to.
    const std::string previousHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/someone", 1);
    // Only the path is asked for while HOME names this folder, so the folder need not exist.
    EXPECT_EQ(InstallationKey::FilePath(), "/home/someone/.local/share/Tandrel/save-signing.key");
    // A relative folder names no place: the rules take absolute ones only.
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(InstallationKey::FilePath(), "/home/someone/.local/share/Tandrel/save-signing.key");
    ::unsetenv("HOME");
    ::unsetenv("XDG_DATA_HOME");
    // With both variables gone there is no path at all, and the ask below must answer with a
    // problem instead of choosing some other place.
    EXPECT_EQ(InstallationKey::FilePath(), std::nullopt);
    const InstallationKey none = InstallationKey::ReadOrMake();
    EXPECT_FALSE(none.key);
    EXPECT_EQ(none.problem, "there is no folder for the save key: neither XDG_DATA_HOME nor HOME names one");
    ::setenv("HOME", previousHome.c_str(), 1);
}

// Each refused place is left as it was found: the key file is not replaced, nor is its folder
// put right.
TEST(InstallationKey, AKeyOthersCouldReadOrPutThereIsRefusedAndLeft) {
    struct Case {
        const char* name;
        // Puts the unfitting entry in place, given the key's folder and the key's full path.
        std::function<void(const std::string& folder, const std::string& key)> arrange;
        const char* problem;  // after the quoted path
    };
    const auto writeKey = [](const std::string& key, std::size_t bytes, fs::perms rights) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // written before the rights change.
        std::ofstream(key, std::ios::binary) << std::string(bytes, 'k');
        fs::permissions(key, rights);
    };
    // Each case breaks a single rule, so the message can only come from that one: the file the
    // group may read has the right size, and the file of 31 bytes has the right rights.
    const Case cases[] = {
        {"KeyReadableByTheGroup",
         [&](const std::string&, const std::string& key) {
             writeKey(key, 32, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         },
         " may be read by other users: it must be its owner's alone (rights 0600)"},
        {"KeyOfAnotherSize",
         [&](const std::string&, const std::string& key) {
             writeKey(key, 31, fs::perms::owner_read | fs::perms::owner_write);
         },
         " is no save key: it holds 31 bytes, not 32"},
        {"AFolderInItsPlace", [](const std::string&, const std::string& key) { fs::create_directory(key); },
         " is not a regular file"},
        {"ALinkInItsPlace",
         [&](const std::string& folder, const std::string& key) {
             // The link leads to a file with the right size and rights, which leaves the link
             // itself as the only ground for refusal.
             writeKey(folder + "/elsewhere", 32, fs::perms::owner_read | fs::perms::owner_write);
             fs::create_symlink(folder + "/elsewhere", key);
         },
         " is a symbolic link, not the save key itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ScopedDataHome home;
        const std::string folder = home.Folder() + "/Tandrel";
        fs::create_directory(folder);
        // The folder gets the rights it should have, 0700, or the refusal would be about the
        // folder and not about the key.
        fs::permissions(folder, fs::perms::owner_all);
        c.arrange(folder, home.KeyPath());
        // symlink_status looks at the entry itself. Following the link would report a regular file
        // and hide that the link had been replaced by one.
        const auto before = fs::symlink_status(home.KeyPath()).type();
        const InstallationKey refused = InstallationKey::ReadOrMake();
        EXPECT_FALSE(refused.key);
        EXPECT_EQ(refused.problem, "'" + home.KeyPath() + "'" + c.problem);
        EXPECT_EQ(fs::symlink_status(home.KeyPath()).type(), before);
    }
}

TEST(InstallationKey, AFolderOthersMayUseIsRefused) {
    const test::ScopedDataHome home;
    const std::string folder = home.Folder() + "/Tandrel";
    fs::create_directory(folder);
    // These rights are 0750. No key lies in the folder, so its rights alone decide, and the last
    // check shows that none was made there.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    const InstallationKey refused = InstallationKey::ReadOrMake();
    EXPECT_FALSE(refused.key);
    EXPECT_EQ(refused.problem, "the save key's folder '" + folder +
                                   "/' may be used by other users: it must be its owner's alone (rights 0700)");
    EXPECT_FALSE(fs::exists(home.KeyPath()));
}

TEST(InstallationKey, AFolderThatCannotBeWrittenSaysWhy) {
    const test::ScopedDataHome home;
    const std::string folder = home.Folder() + "/Tandrel";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all);
    // Taking away the write right would not stop a superuser, so the folder is marked immutable
    // instead. Where that cannot be done the test is skipped.
    if (!test::SetImmutable(folder, true)) GTEST_SKIP() << "the file system cannot keep a folder from being written";
    const InstallationKey refused = InstallationKey::ReadOrMake();
    // The mark comes off before anything is checked, because an immutable folder could not be
    // emptied or removed afterwards.
    test::SetImmutable(folder, false);
    EXPECT_FALSE(refused.key);
    EXPECT_EQ(refused.problem, "the save key cannot be made in '" + folder + "/': permission denied");
}

}  // namespace
}  // namespace tdl::platform
