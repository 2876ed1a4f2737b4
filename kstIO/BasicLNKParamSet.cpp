#include "kstIO/BasicLNKParamSet.h"

#include "foundation/SerializeErrorLog.h"
#include "framework/Archive.h"
#include "framework/Exception.h"

IMPLEMENT_SERIAL(XBasicLNKParamSet, CObject, 1)

int FindName(const CStringArray& names, const CString& name)
{
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
}

namespace
{
template <class Values, class Value>
int AddName(CStringArray& names, Values& values, const CString& name, const Value& value)
{
    const int index = FindName(names, name);
    if (index >= 0)
    {
        values[index] = value;
        return index;
    }
    names.Add(name);
    values.Add(value);
    return static_cast<int>(names.GetSize() - 1);
}

template <class Values, class Value>
bool SetByName(const CStringArray& names, Values& values, const CString& name, const Value& value)
{
    const int index = FindName(names, name);
    if (index < 0)
        return false;
    values[index] = value;
    return true;
}

template <class Values, class Value>
bool GetAt(const CStringArray& names, const Values& values, int index, Value& value)
{
    if (index < 0 || index >= names.GetSize() || index >= values.GetSize())
        return false;
    value = values[index];
    return true;
}

template <class Values, class Value>
void SetAt(Values& values, int index, const Value& value)
{
    if (index < 0 || index >= values.GetSize())
        AfxThrowInvalidArgException();
    values[index] = value;
}
} // namespace

XBasicLNKParamSet::XBasicLNKParamSet()
{
    for (CString& text : m_texts)
        text = kNoText;
}

XBasicLNKParamSet::~XBasicLNKParamSet() = default;

void XBasicLNKParamSet::Serialize(CArchive& ar)
{
    try
    {
        m_integerNames.Serialize(ar);
        m_numberNames.Serialize(ar);
        m_textNames.Serialize(ar);
        m_integerValues.Serialize(ar);
        m_numberValues.Serialize(ar);
        m_textValues.Serialize(ar);
        // Each name has its value: a family that does not add up is damaged.
        if (ar.IsLoading() && (m_integerNames.GetSize() != m_integerValues.GetSize() ||
                               m_numberNames.GetSize() != m_numberValues.GetSize() ||
                               m_textNames.GetSize() != m_textValues.GetSize()))
            AfxThrowArchiveException(CArchiveException::genericException);
    }
    catch (CArchiveException* e)
    {
        LogSerializeError(this, e);
        throw;
    }
    catch (CFileException* e)
    {
        LogSerializeError(this, e);
        throw;
    }
}

bool XBasicLNKParamSet::GetNumber(const CString& name, double& value) const
{
    return GetNumberAt(FindName(m_numberNames, name), value);
}

bool XBasicLNKParamSet::GetText(const CString& name, CString& value) const
{
    return GetTextAt(FindName(m_textNames, name), value);
}

bool XBasicLNKParamSet::GetInteger(const CString& name, int& value) const
{
    return GetIntegerAt(FindName(m_integerNames, name), value);
}

bool XBasicLNKParamSet::GetNumberAt(int index, double& value) const
{
    return GetAt(m_numberNames, m_numberValues, index, value);
}

bool XBasicLNKParamSet::GetTextAt(int index, CString& value) const
{
    return GetAt(m_textNames, m_textValues, index, value);
}

bool XBasicLNKParamSet::GetIntegerAt(int index, int& value) const
{
    return GetAt(m_integerNames, m_integerValues, index, value);
}

int XBasicLNKParamSet::AddNumber(const CString& name)
{
    return AddName(m_numberNames, m_numberValues, name, kDefaultNumber);
}

int XBasicLNKParamSet::AddInteger(const CString& name)
{
    return AddName(m_integerNames, m_integerValues, name, kDefaultInteger);
}

int XBasicLNKParamSet::AddText(const CString& name)
{
    return AddName(m_textNames, m_textValues, name, CString());
}

bool XBasicLNKParamSet::SetNumber(const CString& name, double value)
{
    return SetByName(m_numberNames, m_numberValues, name, value);
}

bool XBasicLNKParamSet::SetText(const CString& name, const CString& value)
{
    return SetByName(m_textNames, m_textValues, name, value);
}

bool XBasicLNKParamSet::SetInteger(const CString& name, int value)
{
    return SetByName(m_integerNames, m_integerValues, name, value);
}

void XBasicLNKParamSet::SetNumberAt(int index, double value)
{
    SetAt(m_numberValues, index, value);
}

void XBasicLNKParamSet::SetIntegerAt(int index, int value)
{
    SetAt(m_integerValues, index, value);
}

void XBasicLNKParamSet::SetTextAt(int index, const CString& value)
{
    SetAt(m_textValues, index, value);
}

void XBasicLNKParamSet::SetFirstText(const CString& text)
{
    m_texts[0] = text;
}
