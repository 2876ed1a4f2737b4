#pragma once
// XBasicLNKParamSet: the suite's parameter answer set, three families of
// named parameters (integers, numbers, texts), each a list of names and a
// list of values of the same length. It answers queries as an IAnswerSet.
// Stored form: the three name lists, then the three value lists.

#include "framework/Array.h"
#include "framework/Object.h"
#include "framework/RuntimeClass.h"
#include "kstIO/AnswerSet.h"

class XBasicLNKParamSet : public CObject, public IAnswerSet
{
    DECLARE_SERIAL(XBasicLNKParamSet)

public:
    static constexpr double kDefaultNumber = -99.0;
    static constexpr int kDefaultInteger = 0;
    // The three texts a new set holds.
    static constexpr char kNoText[] = "NULLANDVOID";

    XBasicLNKParamSet();
    ~XBasicLNKParamSet() override;

    // A failure is logged as the class's serialize error and passed on. A
    // stored family whose names and values differ in number is refused.
    void Serialize(CArchive& ar) override;

    [[nodiscard]] bool GetNumber(const CString& name, double& value) const override;
    [[nodiscard]] bool GetText(const CString& name, CString& value) const override;
    [[nodiscard]] bool GetInteger(const CString& name, int& value) const override;

    // False for an index outside the family's names.
    [[nodiscard]] virtual bool GetNumberAt(int index, double& value) const;
    [[nodiscard]] virtual bool GetTextAt(int index, CString& value) const;
    [[nodiscard]] virtual bool GetIntegerAt(int index, int& value) const;
    // The index of the name, whose value becomes the family's default; a new
    // name is appended.
    virtual int AddNumber(const CString& name);
    virtual int AddInteger(const CString& name);
    virtual int AddText(const CString& name);
    // False when the name is absent.
    virtual bool SetNumber(const CString& name, double value);
    virtual bool SetText(const CString& name, const CString& value);
    virtual bool SetInteger(const CString& name, int value);
    // An index outside the values is the invalid-argument exception.
    virtual void SetNumberAt(int index, double value);
    virtual void SetIntegerAt(int index, int value);
    virtual void SetTextAt(int index, const CString& value);
    // Replaces the first of the three texts.
    virtual void SetFirstText(const CString& text);

    [[nodiscard]] const CString& GetFirstText() const noexcept { return m_texts[0]; }

    CStringArray m_integerNames;
    CStringArray m_numberNames;
    CStringArray m_textNames;
    CArray<int, int> m_integerValues;
    CArray<double, double> m_numberValues;
    CStringArray m_textValues;

private:
    CString m_texts[3];
};

// The index of the name in the list (exact comparison), or -1.
[[nodiscard]] int FindName(const CStringArray& names, const CString& name);
