/*
 * Keeps a process-wide table from class names to CRuntimeClass records and creates objects through
 * it. Register and RegisterAlias put records in; FromName and the CreateObject overloads that take
 * a name look them up, wide names being narrowed first. Lookups and insertions take the table's
 * lock, so registering and finding may run on different threads. The table holds only pointers, so
 * a registered record must outlive its use.
 */
#include "framework/RuntimeClass.h"

#include "framework/CriticalSection.h"
#include "framework/Object.h"

#include <map>
#include <string>

namespace
{

// The process-wide table of class names, made on first use and never
// destroyed, so that objects destroyed at exit may still look classes up.
class ClassRegistry
{
public:
    static ClassRegistry& Instance()
    {
        static ClassRegistry* const registry = new ClassRegistry;
        return *registry;
    }

    void Add(const char* name, const CRuntimeClass* pClass)
    {
        if (name == nullptr || pClass == nullptr)
            return;
        kst::CriticalSectionLock lock(m_lock);
        // The name is copied into the key, but the record is only pointed to; a name already
        // present gets the new record.
        m_classes[name] = pClass;
    }

    const CRuntimeClass* Find(const std::string& name)
    {
        kst::CriticalSectionLock lock(m_lock);
        const auto it = m_classes.find(name);
        return it == m_classes.end() ? nullptr : it->second;
    }

private:
    kst::CriticalSection m_lock;
    std::map<std::string, const CRuntimeClass*, std::less<>> m_classes;
};

// The table's keys are narrow, so a wide name is converted to the ANSI code page first; null,
// empty or failing input gives an empty string.
std::string NarrowName(LPCWSTR name)
{
    std::string result;
    if (name == nullptr)
        return result;
    const int n = ::WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return result;
    // n counts the terminating zero: for L"CDoc" it is 5, so the call fills five characters and
    // the second resize trims the string to 4.
    result.resize(static_cast<size_t>(n));
    ::WideCharToMultiByte(CP_ACP, 0, name, -1, result.data(), n, nullptr, nullptr);
    result.resize(static_cast<size_t>(n - 1));
    return result;
}

} // namespace

CObject* CRuntimeClass::CreateObject() const
{
    if (m_pfnCreateObject == nullptr)
        return nullptr;
    return m_pfnCreateObject();
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    if (pBaseClass == nullptr)
        return FALSE;
    // Compares addresses, not names, up the base chain, starting with the class itself.
    for (const CRuntimeClass* pClass = this; pClass != nullptr; pClass = pClass->m_pBaseClass)
    {
        if (pClass == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

void CRuntimeClass::Register(const CRuntimeClass* pClass)
{
    if (pClass != nullptr)
        ClassRegistry::Instance().Add(pClass->m_lpszClassName, pClass);
}

void CRuntimeClass::Register(std::initializer_list<const CRuntimeClass*> classes)
{
    for (const CRuntimeClass* pClass : classes)
        Register(pClass);
}

void CRuntimeClass::RegisterAlias(LPCSTR lpszName, const CRuntimeClass* pClass)
{
    ClassRegistry::Instance().Add(lpszName, pClass);
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (lpszClassName == nullptr)
        return nullptr;
    return const_cast<CRuntimeClass*>(ClassRegistry::Instance().Find(lpszClassName));
}

CRuntimeClass* CRuntimeClass::FromName(LPCWSTR lpszClassName)
{
    if (lpszClassName == nullptr)
        return nullptr;
    return const_cast<CRuntimeClass*>(ClassRegistry::Instance().Find(NarrowName(lpszClassName)));
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
    const CRuntimeClass* pClass = FromName(lpszClassName);
    return pClass == nullptr ? nullptr : pClass->CreateObject();
}

CObject* CRuntimeClass::CreateObject(LPCWSTR lpszClassName)
{
    const CRuntimeClass* pClass = FromName(lpszClassName);
    return pClass == nullptr ? nullptr : pClass->CreateObject();
}
