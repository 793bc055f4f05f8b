#include "platform/win32/CodePage.h"

#include <gtest/gtest.h>

using namespace win32;

namespace
{
    // Leaves the process's setting as the test found it.
    class CodePageTest : public ::testing::Test
    {
    protected:
        void SetUp() override { saved_ = ansiCodePage(); }
        void TearDown() override { setAnsiCodePage(saved_); }

    private:
        std::string saved_;
    };

    const std::string kPrivetUtf8 = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";   // "Привет"
    const std::string kPrivetCp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";
}

TEST_F(CodePageTest, Utf8ByDefaultIsTheIdentity)
{
    EXPECT_EQ(ansiCodePage(), "UTF-8");
    EXPECT_EQ(utf8ToAnsi(kPrivetUtf8), kPrivetUtf8);
    EXPECT_EQ(ansiToUtf8(kPrivetUtf8), kPrivetUtf8);
}

TEST_F(CodePageTest, CyrillicRoundTripThroughCp1251)
{
    ASSERT_TRUE(setAnsiCodePage("CP1251"));
    EXPECT_EQ(ansiCodePage(), "CP1251");
    const std::string mixed = "Score: " + kPrivetUtf8 + " 100%";
    const std::string ansi = utf8ToAnsi(mixed);
    EXPECT_EQ(ansi, "Score: " + kPrivetCp1251 + " 100%");
    EXPECT_EQ(ansiToUtf8(ansi), mixed);
    EXPECT_EQ(utf8ToAnsi(""), "");

    // Long text crosses the converter's buffer.
    std::string longText;
    for (int i = 0; i < 500; ++i)
        longText += kPrivetUtf8;
    EXPECT_EQ(ansiToUtf8(utf8ToAnsi(longText)), longText);
}

TEST_F(CodePageTest, WhatTheCodePageCannotHoldIsReplaced)
{
    ASSERT_TRUE(setAnsiCodePage("CP1251"));
    // Japanese is not in CP1251: one '?' a character, the rest kept.
    EXPECT_EQ(utf8ToAnsi("a\xE6\x97\xA5\xE6\x9C\xAC" "b"), "a??b");
    // Malformed UTF-8: a cut sequence and a stray continuation byte.
    EXPECT_EQ(utf8ToAnsi("x\xD0y\x80z"), "x?y?z");
    EXPECT_EQ(utf8ToAnsi("end\xD0"), "end?");
    // 0x98 is the one byte CP1251 leaves undefined.
    EXPECT_EQ(ansiToUtf8("a\x98" "b"), "a\xEF\xBF\xBD" "b");
}

TEST_F(CodePageTest, UnknownCodePageIsRefusedAndTheSettingKept)
{
    ASSERT_TRUE(setAnsiCodePage("CP1251"));
    EXPECT_FALSE(setAnsiCodePage("NO-SUCH-CODEPAGE"));
    EXPECT_EQ(ansiCodePage(), "CP1251");
    ASSERT_TRUE(setAnsiCodePage("utf8"));
    EXPECT_EQ(utf8ToAnsi("\xD0y"), "\xD0y");   // identity keeps bytes as they are
}
