#pragma once
// The suite's link records: XLNKStore, a link with its texts, numbers and
// lists and the attach points it carries; CAttachPoint, a named point that
// carries further links. Each owns what it carries.

#include "framework/Array.h"
#include "framework/Object.h"
#include "framework/RuntimeClass.h"
#include "framework/String.h"

#include <memory>
#include <vector>

class CAttachPoint;

class XLNKStore : public CObject
{
    DECLARE_SERIAL(XLNKStore)

public:
    XLNKStore();
    ~XLNKStore() override;

    // Stored form: the first integer; the first to fourth texts; the second
    // to fourth integers; the seventh, fifth and sixth texts; the numbers,
    // the first string list, the floats, the second and third string lists;
    // the attach points as an object array. Loading lowers the case of the
    // third and fourth texts. A failure is logged as the class's serialize
    // error and passed on.
    void Serialize(CArchive& ar) override;

    int m_nFirst = -1;
    CString m_strFirst = "-1";
    CString m_strSecond = "-1";
    CString m_strThird;
    CString m_strFourth;
    int m_nSecond = 0;
    CString m_strFifth;
    CString m_strSixth = "UNDEFINED";
    CString m_strSeventh;
    int m_nThird = 0;
    int m_nFourth = 0;
    CArray<double, double> m_numbers;
    CStringArray m_firstStrings;
    CArray<float, float> m_floats;
    CStringArray m_secondStrings;
    CStringArray m_thirdStrings;
    std::vector<std::unique_ptr<CAttachPoint>> m_attachPoints;
};

class CAttachPoint : public CObject
{
    DECLARE_SERIAL(CAttachPoint)

public:
    CAttachPoint();
    ~CAttachPoint() override;

    // Stored form: the count, the name, the names, the links as an object
    // array. A failure is logged as the class's serialize error and passed
    // on.
    void Serialize(CArchive& ar) override;

    int m_nCount = 0;
    CStringArray m_names;
    CString m_strName;
    std::vector<std::unique_ptr<XLNKStore>> m_links;
};

// An object array of owned objects: the count, then each object's record.
// Reading replaces the list; null records are dropped, references refused.
template <class T>
void SerializeOwnedArray(CArchive& ar, std::vector<std::unique_ptr<T>>& objects,
                         const CRuntimeClass* pClass);
