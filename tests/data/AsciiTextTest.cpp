// Name folding must not follow the process locale (Qt sets it from the
// environment): only A to Z fold, every other byte stays as it is.

#include <gtest/gtest.h>

#include <clocale>

#include "telvaro/text/AsciiText.h"

namespace {

using telvaro::text::EqualsIgnoringCase;
using telvaro::text::IsAsciiBlank;
using telvaro::text::LowerAscii;

TEST(AsciiText, OnlyAToZFoldWhateverTheLocale) {
    // A locale that folds more than ASCII, where the machine has one.
    std::setlocale(LC_ALL, "C.UTF-8");
    std::setlocale(LC_ALL, "tr_TR.ISO-8859-9");
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const char expected = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : c;
        EXPECT_EQ(LowerAscii(c), expected) << "byte " << byte;
    }
    std::setlocale(LC_ALL, "C");
    EXPECT_TRUE(EqualsIgnoringCase("expenditurePerFaculty", "EXPENDITUREperfaculty"));
    EXPECT_FALSE(EqualsIgnoringCase("\xc3\x84", "\xc3\xa4"));  // Ä and ä in UTF-8 stay apart
}

TEST(AsciiText, BlanksAreTheSixAsciiOnes) {
    for (int byte = 0; byte < 256; ++byte) {
        const bool expected = byte == ' ' || (byte >= '\t' && byte <= '\r');
        EXPECT_EQ(IsAsciiBlank(static_cast<char>(byte)), expected) << "byte " << byte;
    }
}

}  // namespace
