#pragma once
// XLNKStoreRoot: the root of the suite's link data: a name, five name lists
// with three number lists, an owned root object of any stored class, and
// the comment stores by name (not stored).
//
// Stored form: the name; the root object (null allowed); then the fourth,
// third and first name lists, each as an archived string array. Reading
// merges those lists into the ones held and keeps the lists that go with
// them at their lengths.

#include "framework/Array.h"
#include "framework/Object.h"
#include "framework/RuntimeClass.h"
#include "framework/String.h"

#include <map>
#include <memory>

class XCMTStore;

class XLNKStoreRoot : public CObject
{
    DECLARE_SERIAL(XLNKStoreRoot)

public:
    XLNKStoreRoot();
    ~XLNKStoreRoot() override;

    // A failure is logged as the class's serialize error and passed on.
    void Serialize(CArchive& ar) override;

    CString m_strName;
    CStringArray m_firstNames;
    // Kept at the length of m_firstNames.
    CStringArray m_secondNames;
    CStringArray m_thirdNames;
    // Each kept at the length of m_thirdNames.
    CArray<double, double> m_firstNumbers;
    CArray<double, double> m_secondNumbers;
    CArray<double, double> m_thirdNumbers;
    CStringArray m_fourthNames;
    // Kept at the length of m_fourthNames.
    CStringArray m_fifthNames;
    std::unique_ptr<CObject> m_pRootObject;
    std::map<CString, std::shared_ptr<XCMTStore>> m_commentStores;
};

// Appends each string of the source that the target does not hold yet
// (exact comparison), in order.
void MergeStrings(CStringArray& target, const CStringArray& source);
