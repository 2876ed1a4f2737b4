/*
 * Hands out the lowest free id by keeping m_next at the first free index, so that every index
 * below it is in use.
 */
#include "catalog/IdList.h"

#include "log/ErrorLog.h"

CIdList& CIdList::GetInstance()
{
    // Deliberately never deleted: controls give ids back from their own
    // exit-time destructors.
    static CIdList* const pool = new CIdList;
    return *pool;
}

int CIdList::Allocate()
{
    while (m_next < kSize && m_used[static_cast<std::size_t>(m_next)] != 0)
        ++m_next;
    if (m_next >= kSize)
    {
        if (!m_exhaustionLogged)
        {
            m_exhaustionLogged = true;
            (void)CErrorLog::GetInstance().LogError(
                "CIdList::Allocate - all 1000 catalog control ids are in use");
        }
        return kNoId;
    }
    const int index = m_next;
    m_used[static_cast<std::size_t>(index)] = 1;
    while (m_next < kSize && m_used[static_cast<std::size_t>(m_next)] != 0)
        ++m_next;
    return index + kBase;
}

void CIdList::Release(int id)
{
    const int index = id - kBase;
    if (index < 0 || index >= kSize || m_used[static_cast<std::size_t>(index)] == 0)
        return;
    m_used[static_cast<std::size_t>(index)] = 0;
    m_exhaustionLogged = false;
    // With 1000 to 1002 in use m_next is 3; giving back 1001 sets it to 1, and the next Allocate
    // returns 1001 and moves on to 3.
    if (index < m_next)
        m_next = index;
}
