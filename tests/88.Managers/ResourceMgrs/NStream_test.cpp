/*
 * Checks what a loaded stream adds to the process-wide count of loaded resource bytes, and how its
 * raw bytes become wide text. The wide text is made at the first contentAsWide call and kept, so
 * that call raises the count once. Each test compares with the count it found at its start or
 * looks at one stream alone.
 */
#include <gtest/gtest.h>

#include "88.Managers/ResourceMgrs/00/LoadedMemory.h"
#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "support/LogCapture.h"

namespace tdl {
namespace {

TEST(NStream, SizesCountWhileTheStreamLives) {
    const std::uint64_t before = GetLoadedResourceBytes();
    auto stream = NStream::Create(NFilepath(L"/scripts/a.txt"), std::string("0123456789"));
    EXPECT_EQ(GetLoadedResourceBytes() - before, 10u);
    EXPECT_EQ(stream->contentAsWide(), L"0123456789");
    // The raw bytes stay beside the decoded text: 10 bytes plus 10 characters make 20. The wide
    // part counts characters, whatever the size of wchar_t.
    EXPECT_EQ(GetLoadedResourceBytes() - before, 20u);
    EXPECT_EQ(&stream->contentAsWide(), &stream->contentAsWide()) << "decoded once";
    EXPECT_EQ(GetLoadedResourceBytes() - before, 20u);
    stream.reset();
    EXPECT_EQ(GetLoadedResourceBytes(), before);
}

TEST(NStream, WideLengthCountsCharactersNotBytes) {
    const std::uint64_t before = GetLoadedResourceBytes();
    auto stream = NStream::Create(NFilepath(L"/a.txt"), std::string("\xE3\x81\x82\xC3\xA4"));
    EXPECT_EQ(stream->contentAsWide(), L"\u3042\u00E4");
    EXPECT_EQ(GetLoadedResourceBytes() - before, 5u + 2u);
}

TEST(NStream, InvalidUtf8DecodesToTheReplacementText) {
    test::LogCapture capture;
    auto stream = NStream::Create(NFilepath(L"/a.txt"), std::string("a\xFF"));
    // The byte FF cannot occur in UTF-8, and one such byte replaces the whole text, the valid "a"
    // included.
    EXPECT_EQ(stream->contentAsWide(), L"invalid_string");
}

// A copy counts its own sizes, so its destruction never takes away what the original
// still holds.
TEST(NStream, CopiesShareTheTextAndKeepTheTotalRight) {
    const std::uint64_t before = GetLoadedResourceBytes();
    auto original = NStream::Create(NFilepath(L"/a.txt"), std::string("abc"));
    original->contentAsWide();
    auto copy = std::make_unique<NStream>(*original);
    EXPECT_EQ(&copy->contentAsWide(), &original->contentAsWide());
    EXPECT_EQ(copy->getFilepath(), original->getFilepath());
    EXPECT_EQ(copy->content(), "abc");
    original.reset();
    EXPECT_EQ(copy->contentAsWide(), L"abc") << "the text lives as long as a copy";
    // The copy alone still counts 3 bytes and 3 wide characters.
    EXPECT_EQ(GetLoadedResourceBytes() - before, 6u);
    copy.reset();
    EXPECT_EQ(GetLoadedResourceBytes(), before);
}

TEST(NStream, DefaultStream) {
    const std::uint64_t before = GetLoadedResourceBytes();
    {
        const NStream stream;
        EXPECT_EQ(stream.getFilepath().GetText(), L"/undefined");
        EXPECT_EQ(stream.content(), "");
    }
    EXPECT_EQ(GetLoadedResourceBytes(), before);
}

TEST(NStream, SpareCapacityIsGivenBack) {
    std::string bytes(1000, 'x');
    bytes.reserve(100000);
    // A moved string would bring its reserved 100000 bytes along, so Create has to shrink it to
    // hold little more than the 1000 in use.
    auto stream = NStream::Create(NFilepath(L"/a.bin"), std::move(bytes));
    EXPECT_LT(stream->content().capacity(), 100000u);
}

}  // namespace
}  // namespace tdl
