#pragma once
// The text style records of one database as loadStyleRec reads them, each
// found by its name and read once: the database does not change while the
// regenerations that share them draw it, and every text run of every
// regeneration loads its style again.

#include <functional>
#include <map>
#include <string>
#include <utility>

class AcGiTextStyleRecords
{
public:
    // What loadStyleRec takes from the record of a name.
    struct Record
    {
        bool found = false; // false: no record of the name
        std::wstring fileName;
        std::wstring bigFontFileName;
        std::wstring typeface;
        bool bold = false;
        bool italic = false;
        int charset = 0;
        int pitchAndFamily = 0;
    };

    // The record kept for the name; null when none is.
    [[nodiscard]] const Record* find(const std::wstring& styleName) const
    {
        const auto found = m_records.find(styleName);
        return found == m_records.end() ? nullptr : &found->second;
    }
    // Keeps the record for the name, until clear.
    const Record& keep(const std::wstring& styleName, Record record)
    {
        return m_records.insert_or_assign(styleName, std::move(record)).first->second;
    }
    [[nodiscard]] std::size_t size() const noexcept { return m_records.size(); }
    void clear() noexcept { m_records.clear(); }

private:
    std::map<std::wstring, Record, std::less<>> m_records;
};
