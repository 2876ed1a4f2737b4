#include "kstIO/InPlaceEditStubManager.h"

#include "framework/Archive.h"
#include "framework/Exception.h"

#include <memory>
#include <unordered_set>

void XInPlaceEditStubManager::Add(XInPlaceEditStub* pStub)
{
    m_stubs.AddHead(pStub);
}

void XInPlaceEditStubManager::Remove(XInPlaceEditStub* pStub) noexcept
{
    if (const POSITION position = m_stubs.Find(pStub))
        m_stubs.RemoveAt(position);
}

XInPlaceEditStub* XInPlaceEditStubManager::MoveToFront(const CPoint2& point)
{
    for (POSITION position = m_stubs.GetHeadPosition(); position != nullptr;)
    {
        const POSITION current = position;
        XInPlaceEditStub* pStub = m_stubs.GetNext(position);
        if (!pStub->HitTest(point))
            continue;
        if (current != m_stubs.GetHeadPosition())
        {
            m_stubs.RemoveAt(current);
            m_stubs.AddHead(pStub);
        }
        return pStub;
    }
    return nullptr;
}

void XInPlaceEditStubManager::DeleteAll() noexcept
{
    m_stubs.RemoveAll();
}

void XInPlaceEditStubManager::SetColor(COLORREF color) noexcept
{
    for (POSITION position = m_stubs.GetHeadPosition(); position != nullptr;)
        m_stubs.GetNext(position)->SetColor(color);
}

void XInPlaceEditStubManager::DrawAll(I2DRenderer& renderer) const
{
    for (POSITION position = m_stubs.GetTailPosition(); position != nullptr;)
        m_stubs.GetPrev(position)->Draw(renderer);
}

void XInPlaceEditStubManager::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(static_cast<DWORD_PTR>(m_stubs.GetCount()));
        for (POSITION position = m_stubs.GetHeadPosition(); position != nullptr;)
            ar.WriteObject(m_stubs.GetNext(position));
        return;
    }

    // ReadCount bounds the count by the bytes left.
    const DWORD_PTR nCount = ar.ReadCount();
    // The list owns and deletes its stubs, so a damaged stream that names no
    // stub, or the same stub twice, is refused rather than listed.
    std::unordered_set<const CObject*> seen;
    for (DWORD_PTR i = 0; i < nCount; ++i)
    {
        CObject* pObject = ar.ReadObject(RUNTIME_CLASS(XInPlaceEditStub));
        if (pObject == nullptr || !seen.insert(pObject).second)
            AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
        m_stubs.AddTailOwned(
            std::unique_ptr<XInPlaceEditStub>(static_cast<XInPlaceEditStub*>(pObject)));
    }
}
