#pragma once
// Numbers and money in the Windows locales' conventions: the user's default
// locale decides how numbers look (its conventions are read once into a
// NUMBERFMT), the system's default locale how currency amounts look, and the
// bill of materials on show chooses the currency code that may follow them.
// A text the system cannot format comes back as it was given.

#include "framework/String.h"

#include <windows.h>

#include <memory>

// The user locale's item as a number (LOCALE_RETURN_NUMBER); 0 when the
// system does not return it.
[[nodiscard]] DWORD GetLocaleNumber(LCTYPE item);
// The user locale's item as a text of its own; empty when the system does
// not return it.
[[nodiscard]] std::unique_ptr<char[]> GetLocaleString(LCTYPE item);
// The first digit of the user locale's grouping ("3;0" gives 3).
[[nodiscard]] UINT GetLocaleGrouping();

// The process-wide number format of the user's default locale, loaded on
// first use and kept for the process: a change of the regional settings
// while the program runs is not seen.
class LocaleNumberFormat
{
public:
    [[nodiscard]] static const NUMBERFMTA& Get();
    // Fills the record from the user locale: digits, leading zero, grouping,
    // decimal and thousands separators, and the negative order of the
    // locale's currency conventions.
    void Load();
    [[nodiscard]] const NUMBERFMTA& Format() const noexcept { return m_format; }

private:
    NUMBERFMTA m_format{};
    std::unique_ptr<char[]> m_decimal;
    std::unique_ptr<char[]> m_thousand;
};

// A number text ("1234.5") formatted for the system's default locale with
// the given format, or with the user locale's number format when null.
[[nodiscard]] CString FormatNumberString(LPCSTR number, const NUMBERFMTA* format = nullptr);
// The value as "%f", then FormatNumberString: the format's digits decide the
// decimals shown.
[[nodiscard]] CString FormatDecimal(double value, const NUMBERFMTA* format = nullptr);

// A number text as a currency amount of the system's default locale, in the
// given format or in the locale's own when null.
[[nodiscard]] CString FormatCurrencyString(LPCSTR number, const CURRENCYFMTA* format = nullptr);
// The value with the format's digits (2 when null), then
// FormatCurrencyString.
[[nodiscard]] CString FormatCurrency(double value, const CURRENCYFMTA* format = nullptr);

// The currency code of the bill of materials last read: "CAD" for index 1,
// "USD" for index 3, none for 0, 2 and any other index.
[[nodiscard]] CString GetCurrencyCode();
[[nodiscard]] int GetCurrencyIndex() noexcept;
// Set by every read of a bill of materials.
void SetCurrencyIndex(int index) noexcept;

// FormatCurrencyString, then a blank and the currency code when there is one.
[[nodiscard]] CString FormatCurrencyWithCode(LPCSTR number, const CURRENCYFMTA* format = nullptr);
// The value with the format's digits (2 when null), then
// FormatCurrencyWithCode.
[[nodiscard]] CString FormatAmountWithCode(double value, const CURRENCYFMTA* format = nullptr);
