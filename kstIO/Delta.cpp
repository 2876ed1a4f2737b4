/*
 * Stores and loads the entries of a delta, held as three parallel arrays in which one index names
 * one entry. Serialize and ReadLegacy share ReadEntries, so the current and the older form differ
 * only in what precedes the count.
 */
#include "kstIO/Delta.h"

#include "foundation/SerializeErrorLog.h"
#include "framework/Exception.h"
#include "kstIO/Model3DArchive.h"

IMPLEMENT_SERIAL(CDelta, CObject, VERSIONABLE_SCHEMA | CDelta::kCurrentSchema)

namespace
{

constexpr char kClassName[] = "CDelta";

// Runs a read or write of the delta; archive and file failures are logged
// under the class name and go on as they came.
template <typename Action>
void Logged(Action&& action)
{
    try
    {
        action();
    }
    catch (CArchiveException* e)
    {
        // The bare throw passes on the same exception object, so it must not be deleted here.
        // Exceptions of other types pass through without a log entry.
        LogSerializeErrorText(kClassName, e);
        throw;
    }
    catch (CFileException* e)
    {
        LogSerializeErrorText(kClassName, e);
        throw;
    }
}

} // namespace

void CDelta::Add(double value, double secondValue, int tag)
{
    m_values.Add(value);
    m_secondValues.Add(secondValue);
    m_tags.Add(tag);
}

void CDelta::RemoveAll() noexcept
{
    m_values.RemoveAll();
    m_secondValues.RemoveAll();
    m_tags.RemoveAll();
}

void CDelta::ReadEntries(CArchive& ar)
{
    // The count is read before the old entries are dropped, so a failure here leaves the delta as
    // it was. A failure in the loop below leaves it partly filled.
    const int count = kst::model3d::ReadBoundedItemCount(ar, kStoredValueBytes);
    RemoveAll();
    m_values.SetSize(count);
    m_secondValues.SetSize(count);
    m_tags.SetSize(count);
    // The stored order is tag first, as Serialize writes it, unlike the parameter order of Add.
    for (int i = 0; i < count; ++i)
        ar >> m_tags[i] >> m_values[i] >> m_secondValues[i];
}

void CDelta::Serialize(CArchive& ar)
{
    Logged(
        [&]
        {
            if (ar.IsLoading())
            {
                ReadEntries(ar);
                return;
            }
            const int count = GetCount();
            ar << static_cast<int>(count);
            for (int i = 0; i < count; ++i)
                ar << m_tags[i] << m_values[i] << m_secondValues[i];
        });
}

CString CDelta::ReadLegacy(CArchive& ar)
{
    CString name;
    Logged(
        [&]
        {
            kst::model3d::SkipTag(ar);
            int id = 0;
            ar >> id;
            ReadEntries(ar);
            name.Format("%d", id);
        });
    return name;
}
