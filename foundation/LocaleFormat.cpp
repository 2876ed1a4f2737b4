/*
 * Turns numbers into display text through the system's number and currency formatters. Values
 * given as double are first printed as plain digits, then take the same path as number texts; the
 * variants with a code append it last. The shared state is the number format, loaded once, and the
 * currency index, which can change at any time and affects only the code, not the amount's format.
 */
#include "foundation/LocaleFormat.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace
{

constexpr int kFormatBufferSize = 100;

// Atomic, so that threads can set and read it without a lock; the initial 0 means no code.
std::atomic<int> g_currencyIndex{0};

// "%.*f" with the format's digits, or two.
CString AmountText(double value, const CURRENCYFMTA* format)
{
    const int digits = format != nullptr ? static_cast<int>(format->NumDigits) : 2;
    // The largest double has 309 digits before the point, so this leaves room for the sign, the
    // point and the usual few decimals.
    char number[400];
    std::snprintf(number, sizeof(number), "%.*f", digits, value);
    return CString(number);
}

} // namespace

DWORD GetLocaleNumber(LCTYPE item)
{
    DWORD value = 0;
    // With LOCALE_RETURN_NUMBER the system writes a DWORD into the text buffer, whose size is
    // still counted in characters, here 4.
    if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, item | LOCALE_RETURN_NUMBER,
                         reinterpret_cast<LPSTR>(&value), sizeof(value) / sizeof(char)) == 0)
        return 0;
    return value;
}

std::unique_ptr<char[]> GetLocaleString(LCTYPE item)
{
    // A size of 0 asks for the length needed, including the terminating null.
    const int size = ::GetLocaleInfoA(LOCALE_USER_DEFAULT, item, nullptr, 0);
    // At least one character is allocated, so callers can read text[0] even after a failure.
    auto text = std::make_unique<char[]>(size > 0 ? static_cast<size_t>(size) : 1);
    text[0] = '\0';
    if (size > 0 && ::GetLocaleInfoA(LOCALE_USER_DEFAULT, item, text.get(), size) == 0)
        text[0] = '\0';
    return text;
}

UINT GetLocaleGrouping()
{
    const std::unique_ptr<char[]> grouping = GetLocaleString(LOCALE_SGROUPING);
    const char first = grouping[0];
    // An empty or non-numeric text gives 0, which means no grouping.
    return first >= '0' && first <= '9' ? static_cast<UINT>(first - '0') : 0;
}

void LocaleNumberFormat::Load()
{
    m_decimal = GetLocaleString(LOCALE_SDECIMAL);
    m_thousand = GetLocaleString(LOCALE_STHOUSAND);
    m_format.NumDigits = GetLocaleNumber(LOCALE_IDIGITS);
    m_format.LeadingZero = GetLocaleNumber(LOCALE_ILZERO);
    m_format.Grouping = GetLocaleGrouping();
    // The record only points at the separator texts. They live in heap blocks owned by the
    // members, so moving the object keeps the pointers valid, while loading again replaces the
    // blocks and must set both pointers anew.
    m_format.lpDecimalSep = m_decimal.get();
    m_format.lpThousandSep = m_thousand.get();
    // The negative pattern of the currency conventions, so a negative number
    // reads as the locale writes negative amounts.
    m_format.NegativeOrder = GetLocaleNumber(LOCALE_INEGCURR);
}

const NUMBERFMTA& LocaleNumberFormat::Get()
{
    // A local static is initialised once even when several threads arrive together, and the
    // returned reference stays valid because the object is never replaced.
    static const LocaleNumberFormat format = []
    {
        LocaleNumberFormat loaded;
        loaded.Load();
        return loaded;
    }();
    return format.Format();
}

CString FormatNumberString(LPCSTR number, const NUMBERFMTA* format)
{
    // An empty text is no number: the system would refuse it (or, under some
    // systems, make a zero of it).
    if (number == nullptr || number[0] == '\0')
        return {};
    const NUMBERFMTA& used = format != nullptr ? *format : LocaleNumberFormat::Get();
    char formatted[kFormatBufferSize] = {};
    // The flags must be 0 when a format is passed. A result that does not fit the buffer counts as
    // a failure, and the caller gets the number text back.
    if (::GetNumberFormatA(LOCALE_SYSTEM_DEFAULT, 0, number, &used, formatted, kFormatBufferSize) <=
        0)
        return CString(number);
    return CString(formatted);
}

CString FormatDecimal(double value, const NUMBERFMTA* format)
{
    char number[400];
    std::snprintf(number, sizeof(number), "%f", value);
    return FormatNumberString(number, format);
}

CString FormatCurrencyString(LPCSTR number, const CURRENCYFMTA* format)
{
    // An empty text is no amount, as for numbers.
    if (number == nullptr || number[0] == '\0')
        return {};
    char formatted[kFormatBufferSize] = {};
    if (::GetCurrencyFormatA(LOCALE_SYSTEM_DEFAULT, 0, number, format, formatted,
                             kFormatBufferSize) <= 0)
        return CString(number);
    return CString(formatted);
}

CString FormatCurrency(double value, const CURRENCYFMTA* format)
{
    // For 1234.5 and no format the text passed on is "1234.50".
    return FormatCurrencyString(AmountText(value, format), format);
}

int GetCurrencyIndex() noexcept
{
    return g_currencyIndex.load();
}

void SetCurrencyIndex(int index) noexcept
{
    g_currencyIndex.store(index);
}

CString GetCurrencyCode()
{
    static constexpr const char* kCodes[] = {"", "CAD", "", "USD"};
    // Read once, so the range check and the lookup use the same value even if another thread sets
    // the index in between.
    const int index = GetCurrencyIndex();
    // A stored index outside the table has no code.
    if (index < 0 || index >= static_cast<int>(std::size(kCodes)))
        return {};
    return CString(kCodes[index]);
}

CString FormatCurrencyWithCode(LPCSTR number, const CURRENCYFMTA* format)
{
    CString text = FormatCurrencyString(number, format);
    const CString code = GetCurrencyCode();
    if (!code.IsEmpty())
    {
        text += ' ';
        text += code;
    }
    return text;
}

CString FormatAmountWithCode(double value, const CURRENCYFMTA* format)
{
    return FormatCurrencyWithCode(AmountText(value, format), format);
}
