/*
 * Signs one small XML text as each SaveFileKind and pins down which texts Check accepts. Sign
 * appends one line to the text; Check judges text and kind together and, when the answer is
 * trusted, cuts that line off the string it was given. Texts needed again are therefore checked
 * through a copy. The last two tests change where the key comes from, first with another data home
 * and then with no home at all.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "89.Misc/SaveSignature.h"
#include "support/ScopedDataHome.h"

// A save file's signature vouches for its kind and every byte before it, with this
// installation's key only; the document keeps reading as the document it was.

namespace tdl {
namespace {

const std::string kSlot = "<?xml version=\"1.0\"?>\n<Info date=\"saved\" />\n<SysVars />\n";

// Takes the text by value, so kSlot stays unsigned and each call gives a fresh signed copy.
std::string Signed(std::string text, SaveFileKind kind) {
    SaveSignature::Sign(text, kind);
    return text;
}

TEST(SaveSignature, ATextSignedAsItsKindIsTrustedAndLosesItsSignatureLine) {
    for (const SaveFileKind kind : {SaveFileKind::slot, SaveFileKind::global}) {
        std::string text = Signed(kSlot, kind);
        // Must hold before the next subtraction, which would wrap around for a text shorter than
        // kSlot.
        ASSERT_TRUE(text.starts_with(kSlot));
        EXPECT_LE(text.size() - kSlot.size(), SaveSignature::kMostLineBytes);
        EXPECT_TRUE(text.ends_with("?>\n"));
        EXPECT_EQ(SaveSignature::Check(text, kind), SignatureCheck::trusted);
        EXPECT_EQ(text, kSlot);
    }
    EXPECT_TRUE(Signed(kSlot, SaveFileKind::slot).substr(kSlot.size()).starts_with("<?tdl-signature slot "));
    EXPECT_TRUE(Signed(kSlot, SaveFileKind::global).substr(kSlot.size()).starts_with("<?tdl-signature global "));
}

// Each text is left as it was: only a trusted one loses its line.
TEST(SaveSignature, AnythingButTheSignedTextAsItsKindIsUntrusted) {
    const std::string slot = Signed(kSlot, SaveFileKind::slot);
    // Signing only appends, so the signature line starts where kSlot ends.
    const std::size_t line = kSlot.size();
    std::string changed = slot;
    changed.replace(changed.find("saved"), 5, "SAVED");
    struct Case {
        const char* name;
        std::string text;
    };
    // A signed text ends in the three characters "?>\n", so the last hash digit sits at size - 4.
    // AHashDigitChanged swaps it for 1 if it was 0 and for 0 otherwise, which always gives a
    // different digit.
    const Case cases[] = {
        {"NotSigned", kSlot},
        {"ABodyByteChanged", changed},
        {"ABodyByteAdded", " " + slot},
        {"AHashDigitChanged", slot.substr(0, slot.size() - 4) + (slot[slot.size() - 4] == '0' ? "1" : "0") + "?>\n"},
        {"TheHashCutShort", slot.substr(0, slot.size() - 5) + "?>\n"},
        {"SignedAsTheGlobalFile", Signed(kSlot, SaveFileKind::global)},
        {"TheLineMovedUp", slot.substr(line) + kSlot},
        {"TextAfterTheLine", slot + "<Entities />\n"},
        {"TheLineEndGone", slot.substr(0, slot.size() - 1)},
        {"AnEmptyText", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        EXPECT_EQ(SaveSignature::Check(text, SaveFileKind::slot), SignatureCheck::untrusted);
        EXPECT_EQ(text, c.text);
    }
}

TEST(SaveSignature, AnotherInstallationsSignatureIsUntrustedUntilSignedAgain) {
    std::string elsewhere;
    {
        // Lives only to the end of this block, so the later checks run with the earlier data home
        // again. The check inside the block shows that the signature was good there, leaving the
        // key as the only difference.
        const test::ScopedDataHome other;
        elsewhere = Signed(kSlot, SaveFileKind::slot);
        std::string text = elsewhere;
        ASSERT_EQ(SaveSignature::Check(text, SaveFileKind::slot), SignatureCheck::trusted);
    }
    std::string text = elsewhere;
    EXPECT_EQ(SaveSignature::Check(text, SaveFileKind::slot), SignatureCheck::untrusted);
    // The refused Check left the line in place, so it has to go before signing again.
    SaveSignature::Strip(text);
    EXPECT_EQ(text, kSlot);
    SaveSignature::Sign(text, SaveFileKind::slot);
    EXPECT_EQ(SaveSignature::Check(text, SaveFileKind::slot), SignatureCheck::trusted);
}

TEST(SaveSignature, WithoutAKeyNothingIsSignedNorTrusted) {
    const test::ScopedDataHome home;
    // Copied into a string before HOME is unset, because the pointer from getenv need not survive
    // that.
    const std::string previousHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    EXPECT_EQ(SaveSignature::KeyProblem(),
              "there is no folder for the save key: neither XDG_DATA_HOME nor HOME names one");
    std::string text = kSlot;
    SaveSignature::Sign(text, SaveFileKind::slot);
    EXPECT_EQ(text, kSlot);
    EXPECT_EQ(SaveSignature::Check(text, SaveFileKind::slot), SignatureCheck::no_key);
    ::setenv("HOME", previousHome.c_str(), 1);
}

}  // namespace
}  // namespace tdl
