// File names that are not UTF-8 survive the way through a QString.
#include "support/NativePath.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(NativePath, EveryByteStringComesBackWhole)
{
    const QByteArray samples[] = {
        "plain.drum",
        "latin1-\xe9.drum",
        "caf\xc3\xa9 \xe2\x82\xac.drum", // UTF-8 é and €
        "\xf0\x9f\x92\x80 skull.drum",   // U+1F480: its low surrogate is U+DC80
        "\xf0\x9f\x92\x80\xe9\x80",      // that pair, then two escaped bytes
        "\xc0\xaf overlong",             // an overlong '/'
        "\xed\xa0\x80 surrogate",        // a UTF-16 surrogate in UTF-8
        "\xf4\x90\x80\x80 past U+10FFFF",
        "\xe2\x82 cut short",
        "\x80\xbf\xfe\xff",
        "",
    };
    for (const QByteArray& bytes : samples)
        EXPECT_EQ(encodeNativePath(decodeNativePath(bytes)), bytes) << bytes.toHex().constData();

    // Every string of two bytes, and of three with a lead byte in front.
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const QByteArray pair{char(first), char(second)};
            ASSERT_EQ(encodeNativePath(decodeNativePath(pair)), pair) << pair.toHex().constData();
            const QByteArray triple = QByteArray("\xe2") + pair;
            ASSERT_EQ(encodeNativePath(decodeNativePath(triple)), triple) << triple.toHex().constData();
        }
    }
}

TEST(NativePath, Utf8NamesAreWhatQtMakesOfThem)
{
    for (const QByteArray& bytes :
         {QByteArray("Groove.drum"), QByteArray("My Drums/caf\xc3\xa9.drum"), QByteArray("\xf0\x9f\x92\x80.drum")}) {
        EXPECT_EQ(decodeNativePath(bytes), QFile::decodeName(bytes));
        EXPECT_EQ(encodeNativePath(QFile::decodeName(bytes)), QFile::encodeName(QFile::decodeName(bytes)));
    }
    // Two names that Qt would both show as "latin1-\uFFFD.drum" stay apart.
    EXPECT_NE(decodeNativePath("latin1-\xe9.drum"), decodeNativePath("latin1-\xe8.drum"));
    EXPECT_EQ(QFile::decodeName("latin1-\xe9.drum"), QFile::decodeName("latin1-\xe8.drum"));
}
