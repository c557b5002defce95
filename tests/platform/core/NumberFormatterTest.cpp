#include "platform/core/LocaleInfo.h"
#include "platform/core/NumberFormatter.h"

#include <gtest/gtest.h>

#include <random>

using platform::LocaleInfo;
using platform::NumberFormatter;

namespace {

class NumberFormatterTest : public ::testing::Test {
protected:
    ~NumberFormatterTest() override { LocaleInfo::resetCurrent(); }
    static void useLocale(QLocale::Language language, QLocale::Territory territory)
    {
        LocaleInfo::setCurrent(LocaleInfo::fromLocale(QLocale(language, territory)));
    }
};

} // namespace

// Numbers are written with the format's fraction digits and its unit, the
// separator the user's when the format is localised.
TEST_F(NumberFormatterTest, WritesTheNumberWithItsUnit)
{
    struct Case {
        const char* format;
        bool localized;
        QLocale::Language language;
        QVariant value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"0.00 cm", true, QLocale::English, 1.27, "1.27 cm"},
        {"0.00 in", true, QLocale::English, 0.5, "0.50 in"},
        {"0.00 cm", true, QLocale::German, 1.27, "1,27 cm"},
        {"0.00 cm", false, QLocale::German, 1.27, "1.27 cm"},
        {"0.00 cm", true, QLocale::English, 2.0 + 1e-7, "2.00 cm"},
        {"0.00 in", true, QLocale::English, -0.001, "0.00 in"},
        {"0", true, QLocale::English, 24.6, "25"},
        {"0.##", true, QLocale::English, 0.5, "0.5"},
        {"0.##", true, QLocale::English, 3, "3"},
        {"# %", true, QLocale::English, 125, "125 %"},
        {"0.00 cm", true, QLocale::English, QStringLiteral("text"), ""},
        {"0.00 cm", true, QLocale::English, QVariant(), ""},
    };
    for (const Case& c : cases) {
        useLocale(c.language, c.language == QLocale::German ? QLocale::Germany : QLocale::UnitedStates);
        NumberFormatter formatter{QString::fromUtf8(c.format)};
        formatter.setLocalizesFormat(c.localized);
        EXPECT_EQ(formatter.stringForObjectValue(c.value), QString::fromUtf8(c.text)) << c.format << " " << c.text;
    }
}

// Text reads to the number at its start, unit or not, with the user's
// separator or a point; empty text is no value; text without a number does
// not read.
TEST_F(NumberFormatterTest, ReadsTheNumberAtTheStart)
{
    useLocale(QLocale::German, QLocale::Germany);
    NumberFormatter formatter{QStringLiteral("0.00 cm")};
    formatter.setLocalizesFormat(true);
    struct Case {
        const char* text;
        bool reads;
        QVariant value;
    };
    const std::vector<Case> cases = {
        {"2", true, 2.0},          {"1,27 cm", true, 1.27}, {" 1.27cm ", true, 1.27}, {"-0,5", true, -0.5},
        {"3,5,1", true, 3.5},      {"", true, QVariant()},  {"   ", true, QVariant()}, {"cm", false, QVariant()},
        {"abc", false, QVariant()}, {"-", false, QVariant()}, {",", false, QVariant()},
    };
    for (const Case& c : cases) {
        QVariant value = QStringLiteral("unchanged");
        QString error;
        EXPECT_EQ(formatter.getObjectValue(&value, QString::fromUtf8(c.text), &error), c.reads) << c.text;
        if (c.reads)
            EXPECT_EQ(value, c.value) << c.text;
        else
            EXPECT_FALSE(error.isEmpty()) << c.text;
    }
}

// Typed text may be anything: it reads or it does not, and what reads is
// written back as a number the formatter reads again to the same value.
TEST_F(NumberFormatterTest, AnyTextReadsOrIsRefused)
{
    useLocale(QLocale::German, QLocale::Germany);
    NumberFormatter formatter{QStringLiteral("0.00 cm")};
    formatter.setLocalizesFormat(true);
    const QString alphabet = QStringLiteral("0123456789,.-+ cmé\u00a0e");
    std::mt19937 random(101);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        for (int length = int(random() % 12); length > 0; --length)
            text += alphabet.at(qsizetype(random() % alphabet.size()));
        QVariant value;
        if (!formatter.getObjectValue(&value, text, nullptr) || !value.isValid())
            continue;
        const QString written = formatter.stringForObjectValue(value);
        QVariant again;
        ASSERT_TRUE(formatter.getObjectValue(&again, written, nullptr)) << text.toStdString();
        EXPECT_NEAR(again.toDouble(), value.toDouble(), 0.005 + 1e-9 * std::abs(value.toDouble())) << text.toStdString();
    }
}
