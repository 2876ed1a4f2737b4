#include "render/GLThreadContextTable.h"

#include "framework/CriticalSection.h"
#include "framework/Singleton.h"

#include <map>

namespace
{

class XGLThreadContextTable : public Singleton<XGLThreadContextTable, 1, 0>
{
public:
    std::shared_ptr<XGLThreadContextEntry> Find(DWORD threadId)
    {
        kst::CriticalSectionLock lock(m_lock);
        std::shared_ptr<XGLThreadContextEntry>& entry = m_entries[threadId];
        if (!entry)
            entry = std::make_shared<XGLThreadContextEntry>();
        return entry;
    }

private:
    friend class Singleton<XGLThreadContextTable, 1, 0>;
    XGLThreadContextTable() = default;

    kst::CriticalSection m_lock;
    std::map<DWORD, std::shared_ptr<XGLThreadContextEntry>> m_entries;
};

} // namespace

std::shared_ptr<XGLThreadContextEntry> GetThreadContextEntry()
{
    return XGLThreadContextTable::GetInstance().Find(::GetCurrentThreadId());
}
