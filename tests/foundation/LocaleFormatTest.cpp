// Numbers and money in the locale's conventions: the user locale's number
// format, the system locale's currency, the currency code of the bill of
// materials, and the two text operations. The conventions are pinned in the
// user's regional settings for each case and put back afterwards.
#include "foundation/LocaleFormat.h"
#include "foundation/StringSplit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

// Sets locale items of the user's regional settings and restores them.
class PinnedConventions
{
public:
    // Saves each item before overwriting it. The change goes to the user's real settings, so it is
    // visible outside this process while the object lives.
    explicit PinnedConventions(const std::map<LCTYPE, std::string>& items)
    {
        for (const auto& [item, value] : items)
        {
            char saved[100] = {};
            (void)::GetLocaleInfoA(LOCALE_USER_DEFAULT, item, saved, sizeof(saved));
            m_saved[item] = saved;
            // The call stands before m_bPinned in the condition, so the remaining items are still
            // set after one has failed, while the flag stays false for good.
            m_bPinned =
                ::SetLocaleInfoA(LOCALE_USER_DEFAULT, item, value.c_str()) != FALSE && m_bPinned;
        }
    }
    // Also runs when a failed ASSERT leaves the test early, so the settings are put back in that
    // case too.
    ~PinnedConventions()
    {
        for (const auto& [item, value] : m_saved)
            (void)::SetLocaleInfoA(LOCALE_USER_DEFAULT, item, value.c_str());
    }
    // A copy would write the saved values back a second time, perhaps over conventions pinned in
    // the meantime.
    PinnedConventions(const PinnedConventions&) = delete;
    PinnedConventions& operator=(const PinnedConventions&) = delete;

    // To be checked before any expectation; otherwise the results may follow the user's own
    // conventions.
    [[nodiscard]] bool Pinned() const noexcept { return m_bPinned; }

private:
    std::map<LCTYPE, std::string> m_saved;
    bool m_bPinned = true;
};

// Dot decimals and comma grouping, negative amounts in parentheses.
const std::map<LCTYPE, std::string> kDotDecimals = {
    {LOCALE_SDECIMAL, "."},    {LOCALE_STHOUSAND, ","},      {LOCALE_IDIGITS, "2"},
    {LOCALE_ILZERO, "1"},      {LOCALE_SGROUPING, "3;0"},    {LOCALE_INEGCURR, "0"},
    {LOCALE_SCURRENCY, "$"},   {LOCALE_SMONDECIMALSEP, "."}, {LOCALE_SMONTHOUSANDSEP, ","},
    {LOCALE_ICURRDIGITS, "2"}, {LOCALE_ICURRENCY, "0"},      {LOCALE_SMONGROUPING, "3;0"}};

// Comma decimals and dot grouping, the sign after the amount.
const std::map<LCTYPE, std::string> kCommaDecimals = {
    {LOCALE_SDECIMAL, ","},     {LOCALE_STHOUSAND, "."},      {LOCALE_IDIGITS, "2"},
    {LOCALE_ILZERO, "1"},       {LOCALE_SGROUPING, "3;0"},    {LOCALE_INEGCURR, "8"},
    {LOCALE_SCURRENCY, "\x80"}, {LOCALE_SMONDECIMALSEP, ","}, {LOCALE_SMONTHOUSANDSEP, "."},
    {LOCALE_ICURRDIGITS, "2"},  {LOCALE_ICURRENCY, "3"},      {LOCALE_SMONGROUPING, "3;0"}};

class LocaleFormatTest : public testing::Test
{
protected:
    // The currency index outlives a test. Index 0 has no code, so the next test starts without
    // one.
    void TearDown() override { SetCurrencyIndex(0); }
};

TEST_F(LocaleFormatTest, NumbersFollowTheUserLocaleWithDotDecimals)
{
    PinnedConventions pinned(kDotDecimals);
    ASSERT_TRUE(pinned.Pinned());
    LocaleNumberFormat format;
    // Load has to follow the pinning, since it takes over the conventions in force when it is
    // called.
    format.Load();
    EXPECT_EQ(format.Format().NumDigits, 2u);
    // The locale text "3;0" means groups of three, repeated, which the number format expresses as
    // plain 3.
    EXPECT_EQ(format.Format().Grouping, 3u);
    EXPECT_STREQ(format.Format().lpDecimalSep, ".");
    EXPECT_STREQ(format.Format().lpThousandSep, ",");
    EXPECT_EQ(FormatDecimal(1234.5, &format.Format()), "1,234.50");
    // The negative pattern is the currency's: parentheses.
    EXPECT_EQ(FormatDecimal(-1234.5, &format.Format()), "(1,234.50)");
}

TEST_F(LocaleFormatTest, NumbersFollowTheUserLocaleWithCommaDecimals)
{
    PinnedConventions pinned(kCommaDecimals);
    ASSERT_TRUE(pinned.Pinned());
    LocaleNumberFormat format;
    format.Load();
    EXPECT_EQ(FormatDecimal(1234567.25, &format.Format()), "1.234.567,25");
    // The input text uses a dot as its decimal point whatever the locale; only the output takes
    // the comma.
    EXPECT_EQ(FormatNumberString("12.5", &format.Format()), "12,50");
}

TEST_F(LocaleFormatTest, CurrencyFollowsTheSystemLocale)
{
    {
        // Each block restores the settings before the next one pins, so the second object saves
        // the user's own values and not those of the first.
        PinnedConventions pinned(kDotDecimals);
        ASSERT_TRUE(pinned.Pinned());
        EXPECT_EQ(FormatCurrency(1234.5), "$1,234.50");
        // The text gains the two pinned decimals, and the minus sign turns into parentheses.
        EXPECT_EQ(FormatCurrencyString("-10"), "($10.00)");
    }
    {
        PinnedConventions pinned(kCommaDecimals);
        ASSERT_TRUE(pinned.Pinned());
        EXPECT_EQ(FormatCurrency(1234.5), "1.234,50 \x80");
    }
}

TEST_F(LocaleFormatTest, ATextTheSystemCannotFormatComesBackUnchanged)
{
    // The whole text must be a number; leading digits are not enough. Nothing is pinned, because
    // the input comes back as it is under any conventions.
    EXPECT_EQ(FormatCurrencyString("12 chairs"), "12 chairs");
    EXPECT_EQ(FormatCurrencyString(""), "");
    EXPECT_EQ(FormatNumberString("abc"), "abc");
}

TEST_F(LocaleFormatTest, TheCurrencyCodeFollowsTheIndex)
{
    PinnedConventions pinned(kDotDecimals);
    ASSERT_TRUE(pinned.Pinned());
    // Of the indexes tried here, 3 and 1 have a code. For the others the code is empty, and the
    // amount must then end without a trailing space.
    SetCurrencyIndex(3);
    EXPECT_EQ(GetCurrencyCode(), "USD");
    EXPECT_EQ(FormatAmountWithCode(10.0), "$10.00 USD");
    SetCurrencyIndex(1);
    EXPECT_EQ(FormatCurrencyWithCode("5"), "$5.00 CAD");
    for (int index : {0, 2, 4, -1})
    {
        SetCurrencyIndex(index);
        EXPECT_EQ(GetCurrencyCode(), "");
        EXPECT_EQ(FormatAmountWithCode(10.0), "$10.00");
    }
}

std::vector<std::string> Split(const char* text, const char* separator, bool bKeepEmpty)
{
    CStringArray pieces;
    // Shows that SplitString empties the array first: were it to append, this text would turn up
    // in every result.
    pieces.Add("left over");
    SplitString(text, pieces, separator, bKeepEmpty);
    std::vector<std::string> result;
    for (INT_PTR i = 0; i < pieces.GetSize(); ++i)
        result.emplace_back(pieces[i].GetString());
    return result;
}

TEST(StringSplitTest, CutsAtEachSeparator)
{
    EXPECT_EQ(Split("a;;b;", ";", false), (std::vector<std::string>{"a", "b"}));
    // Keeping empty pieces covers the gap between two separators, but not the end of the text
    // after the last one.
    EXPECT_EQ(Split("a;;b;", ";", true), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(Split("abc", ";", false), (std::vector<std::string>{"abc"}));
    // An empty text has no pieces at all, even when empty ones are kept.
    EXPECT_EQ(Split("", ";", true), (std::vector<std::string>{}));
    // The separator is matched as a whole text, not as a set of characters. An empty one cuts
    // nothing and gives the text back as one piece.
    EXPECT_EQ(Split("a<>b", "<>", false), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Split("a;b", "", false), (std::vector<std::string>{"a;b"}));
}

TEST(StringSplitTest, FindsTextsCaseSensitively)
{
    CStringArray array;
    array.Add("ABC");
    array.Add("def");
    EXPECT_FALSE(IsInStringArray("abc", array));
    EXPECT_TRUE(IsInStringArray("def", array));
    // An element must match in full; the beginning of one does not count.
    EXPECT_FALSE(IsInStringArray("de", array));
}

} // namespace
