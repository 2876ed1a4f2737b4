#include "kstIO/PlanViewRecordSource.h"

#include "framework/CreateObjectAs.h"
#include "framework/Exception.h"
#include "kstIO/Drawing.h"

#include <memory>

namespace
{
constexpr ULONGLONG kPointBytes = 2 * sizeof(double);
} // namespace

CPlanViewRecordSource::CPlanViewRecordSource(CArchive& ar) : m_ar(ar)
{
    if (!ar.IsLoading())
        AfxThrowArchiveException(CArchiveException::writeOnly);
}

void CPlanViewRecordSource::ThrowCorrupt()
{
    // A cause that the document reports as a corrupt file.
    AfxThrowArchiveException(CArchiveException::badSchema);
}

void CPlanViewRecordSource::SkipLeader()
{
    BYTE leader[2] = {};
    if (m_ar.Read(leader, sizeof leader) != sizeof leader)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

WORD CPlanViewRecordSource::ReadOpcode()
{
    BYTE first = 0;
    BYTE second = 0;
    m_ar >> first >> second;
    return PlanViewOpcode(static_cast<char>(first), static_cast<char>(second));
}

int CPlanViewRecordSource::ReadInt()
{
    int value = 0;
    m_ar >> value;
    return value;
}

double CPlanViewRecordSource::ReadDouble()
{
    double value = 0.0;
    m_ar >> value;
    return value;
}

CPoint2 CPlanViewRecordSource::ReadPoint()
{
    const double x = ReadDouble();
    const double y = ReadDouble();
    return {x, y};
}

std::vector<CPoint2> CPlanViewRecordSource::ReadPoints(int count)
{
    if (count < 0)
        ThrowCorrupt();
    m_ar.RequireBytesLeft(static_cast<ULONGLONG>(count) * kPointBytes);
    std::vector<CPoint2> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        points.push_back(ReadPoint());
    return points;
}

CString CPlanViewRecordSource::ReadString()
{
    CString text;
    m_ar >> text;
    return text;
}

std::unique_ptr<IDrawing> CPlanViewRecordSource::ReadDrawing()
{
    // The object is made here rather than by ReadObject: a reference to a
    // drawing read before would reach one that a cluster already owns, and
    // may already have replaced and deleted.
    UINT nSchema = 0;
    DWORD dwTag = 0;
    CRuntimeClass* pClass = m_ar.ReadClass(RUNTIME_CLASS(IDrawing), &nSchema, &dwTag);
    if (pClass == nullptr)
        ThrowCorrupt();
    std::unique_ptr<IDrawing> pDrawing = CreateObjectAs<IDrawing>(pClass);
    if (pDrawing == nullptr)
        AfxThrowArchiveException(CArchiveException::badClass);
    // The drawing's index stands for no object, so that no later record can
    // reach it through the archive.
    m_ar.MapObject(nullptr);
    m_ar.SetObjectSchema(nSchema);
    pDrawing->Serialize(m_ar);
    (void)m_ar.GetObjectSchema();
    return pDrawing;
}
