/*
 * Checks a cipher that XORs a text with a repeating key, once from the front and once mirrored
 * from the end, so that a second pass restores it. The text tests compare EncryptText with a
 * byte-by-byte model and EncryptTextHead with the whole form. The file tests run the same cipher
 * on files in a folder of their own, expecting the head form on disk. They also compare the exact
 * log text, because failures are reported there as well as in the return value.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "88.Managers/LogMgr/LogMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Foundation/NEncrypt.h"
#include "support/LogCapture.h"

namespace tdl::NEncrypt {
namespace {

// Bytes 0, 1, 2, ... so that every position is told apart.
std::string Pattern(std::size_t length) {
    // Byte i is (i * 7 + 3) modulo 256, so 3, 10, 17 and so on. As 7 is odd, values repeat only
    // after 256 bytes.
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(i * 7 + 3);
    return text;
}

// The key starts again after its last character: with 25 characters, position 26 uses kKey[1].
char Key(std::size_t i) { return kKey[i % kKey.size()]; }

TEST(NEncrypt, KeyIsTwentyFiveLettersAndDigits) {
    ASSERT_EQ(kKey.size(), 25u);
    // The cast matters because isalnum is undefined for negative char values.
    for (const char c : kKey) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
}

TEST(NEncrypt, EachByteGetsItsKeyFromTheFrontAndItsMirrorFromTheEnd) {
    struct Case {
        const char* name;
        std::size_t length;
        int count;
    };
    const Case cases[] = {
        {"WholeShort", 4, -1},
        {"WholeLong", 260, -1},
        {"CountPastTheEnd", 30, 1000},
        {"HeadOnLongText", 300, 100},
        {"HeadOverlapping", 150, 100},
        {"HeadOnExactly199", 199, 100},
        {"OneByte", 1, -1},
        {"CountZero", 10, 0},
        {"Empty", 0, -1},
        {"WholeOneBlockAndAByte", 402, -1},
        {"WholeBlocksAndATail", 4099, 5000},
        {"WholeAtCountExactly", 1234, 1234},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string plain = Pattern(c.length);
        std::string text = plain;
        EXPECT_TRUE(EncryptText(text, c.count));
        ASSERT_EQ(text.size(), plain.size());
        const std::size_t length = plain.size();
        // The number of bytes covered from the front: a negative count means the whole text, and a
        // larger one is cut to the length, so 1000 on 30 bytes gives 30.
        const std::size_t n = c.count < 0 ? length : std::min<std::size_t>(length, static_cast<std::size_t>(c.count));
        for (std::size_t p = 0; p < length; ++p) {
            char expected = plain[p];
            if (p < n) expected ^= Key(p);
            // Counted from the end, the last byte is 1, so Key(0) is not used at the end and one
            // byte fewer is covered there. With length 300 and n = 100, the front covers 0 to 99,
            // the end 201 to 299, and 100 to 200 stay plain. With length 199 the two ranges meet
            // without overlapping. For n = 0 the subtraction n - 1 wraps around, and n >= 1
            // rejects that case.
            if (length - p >= 1 && length - p <= n - 1 && n >= 1) expected ^= Key(length - p);
            ASSERT_EQ(text[p], expected) << "byte " << p;
        }
        EXPECT_TRUE(EncryptText(text, c.count));
        EXPECT_EQ(text, plain);
    }
}

TEST(NEncrypt, SmallCasesByHand) {
    std::string four = Pattern(4);
    EncryptText(four, -1);
    EXPECT_EQ(four[0], Pattern(4)[0] ^ Key(0));
    EXPECT_EQ(four[1], Pattern(4)[1] ^ Key(1) ^ Key(3));
    // Two from the front and two from the end: Key(2) is applied twice and cancels out.
    EXPECT_EQ(four[2], Pattern(4)[2]);
    EXPECT_EQ(four[3], Pattern(4)[3] ^ Key(1) ^ Key(3));

    std::string three = Pattern(300);
    EncryptTextHead(three);
    EXPECT_EQ(three.substr(100, 101), Pattern(300).substr(100, 101));
    EXPECT_NE(three.substr(0, 100), Pattern(300).substr(0, 100));
    EXPECT_NE(three.substr(201), Pattern(300).substr(201));
}

TEST(NEncrypt, HeadAndWholeFormsAgreeOnlyUpToAHundredBytes) {
    for (const std::size_t length : {std::size_t{50}, std::size_t{100}, std::size_t{101}, std::size_t{400}}) {
        SCOPED_TRACE(length);
        std::string text = Pattern(length);
        EncryptTextHead(text);
        EncryptText(text, -1);
        // At 101 bytes the whole form also applies Key(100) to byte 100 from the front and to byte
        // 1 from the end. The head form stops short of both, so these two bytes do not come back.
        EXPECT_EQ(text == Pattern(length), length <= 100);
    }
}

class NEncryptFiles : public testing::Test {
protected:
    void SetUp() override {
        CLogMgr::Create();
        CLogMgr::GetInstance().SetActive(true);
        // The test's name keeps the tests of this fixture apart, and remove_all clears what an
        // aborted run left behind.
        _folder = std::filesystem::temp_directory_path() /
                  ("tdl_nencrypt_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
    }
    void TearDown() override {
        CLogMgr::Destroy();
        std::filesystem::remove_all(_folder);
    }

    std::wstring Path(const std::string& name) const { return NHelper::utf8ToWide((_folder / name).string()); }
    void Write(const std::string& name, const std::string& bytes) const {
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // when Write returns. Binary mode keeps line ends unchanged.
        std::ofstream(_folder / name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(_folder / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::size_t FileCount() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(_folder), {}));
    }
    // Flushes first so that pending lines are included. Callers rely on each call giving only new
    // text: the second missing-or-empty case expects just its own two lines.
    static std::wstring Logged() {
        CLogMgr::GetInstance().Flush();
        return CLogMgr::GetInstance().GetLogText(true);
    }

    test::LogCapture capture;
    std::filesystem::path _folder;
};

TEST_F(NEncryptFiles, InPlaceTwiceGivesTheFileBackAndLoadDecodes) {
    const std::string plain = Pattern(500) + "\r\n\n";
    // The name has a space and a non-ASCII character in UTF-8, so the wide path must lead back to
    // exactly these bytes.
    Write("save \xE3\x81\x82.xml", plain);
    const std::wstring path = Path("save \xE3\x81\x82.xml");

    ASSERT_TRUE(EncryptFileInPlace(path));
    std::string expected = plain;
    EncryptTextHead(expected);
    EXPECT_EQ(Read("save \xE3\x81\x82.xml"), expected);
    EXPECT_EQ(LoadDecryptedFile(path), plain);

    ASSERT_TRUE(EncryptFileInPlace(path));
    EXPECT_EQ(Read("save \xE3\x81\x82.xml"), plain);
    // One file means that no temporary file was left beside it.
    EXPECT_EQ(FileCount(), 1u);
    EXPECT_EQ(Logged(), L"");
}

TEST_F(NEncryptFiles, MissingOrEmptyFilesAreLoggedAndTouchNothing) {
    Write("empty.mcdat", "");
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {{"Missing", "missing.mcdat"}, {"Empty", "empty.mcdat"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = Path(c.file);
        EXPECT_EQ(LoadDecryptedFile(path), std::nullopt);
        EXPECT_FALSE(EncryptFileInPlace(path));
        // Two equal lines, one from the load and one from the encryption.
        EXPECT_EQ(Logged(), L"could not load file: " + path + L"\ncould not load file: " + path + L"\n");
    }
    EXPECT_EQ(FileCount(), 1u);
    EXPECT_EQ(Read("empty.mcdat"), "");
}

TEST_F(NEncryptFiles, ReadableFileInAFolderThatTakesNoNewFileIsLoggedAndKept) {
    // /proc lets the file be read but no temporary file be created beside it.
    const std::wstring path = L"/proc/self/status";
    // Files in /proc report a size of zero, yet the message expected is the one about output, not
    // the one an empty file gets.
    EXPECT_FALSE(EncryptFileInPlace(path));
    EXPECT_EQ(Logged(), L"could not open output file: /proc/self/status\n");
}

}  // namespace
}  // namespace tdl::NEncrypt
