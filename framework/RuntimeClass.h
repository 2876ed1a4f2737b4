#pragma once
// CRuntimeClass: what the program knows about a CObject class at run time
// (name, size, schema, base, how to create one), and the process-wide registry
// that finds a class by the name an archive stores.
//
// Registration is explicit: a class becomes creatable by name only after
// CRuntimeClass::Register. Registration at static initialisation would be lost
// for every class whose object file the linker drops from a static library.

#include <windows.h>

#include <initializer_list>

class CObject;
class CArchive;

// Marks a declared schema as versionable: an archive then accepts any stored
// schema and the class reads it with CArchive::GetObjectSchema. The flag is
// never stored.
#define VERSIONABLE_SCHEMA (0x80000000)

struct CRuntimeClass
{
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    // 0xFFFF for classes that are not serializable.
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();
    CRuntimeClass* m_pBaseClass;

    // A new object of this class; null when the class cannot be created.
    [[nodiscard]] CObject* CreateObject() const;
    // TRUE when this class is pBaseClass or derives from it.
    [[nodiscard]] BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
    [[nodiscard]] BOOL IsSerializable() const { return m_wSchema != 0xFFFF; }

    // Class names an archive accepts are shorter than this.
    static constexpr int kMaxArchivedNameLength = 64;

    // Makes the class known under its own name; registering a name again
    // replaces the class it stands for.
    static void Register(const CRuntimeClass* pClass);
    static void Register(std::initializer_list<const CRuntimeClass*> classes);
    // Makes lpszName stand for pClass, so that objects archived under an old
    // class name are created as pClass.
    static void RegisterAlias(LPCSTR lpszName, const CRuntimeClass* pClass);

    // The class registered under the name (case-sensitive), or null.
    [[nodiscard]] static CRuntimeClass* FromName(LPCSTR lpszClassName);
    [[nodiscard]] static CRuntimeClass* FromName(LPCWSTR lpszClassName);
    // A new object of the class registered under the name, or null.
    [[nodiscard]] static CObject* CreateObject(LPCSTR lpszClassName);
    [[nodiscard]] static CObject* CreateObject(LPCWSTR lpszClassName);

    // The class record of an archive: schema and name.
    void Store(CArchive& ar) const;
    // Reads a class record and finds the class; null when the name is unknown
    // or too long. *pwSchemaNum is the stored schema.
    [[nodiscard]] static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);
};

#define RUNTIME_CLASS(class_name) (const_cast<CRuntimeClass*>(&class_name::class##class_name))

// GetThisClass gives the class where a template cannot name it.
#define DECLARE_DYNAMIC(class_name)                                                                \
public:                                                                                            \
    static const CRuntimeClass class##class_name;                                                  \
    static CRuntimeClass* GetThisClass() noexcept                                                  \
    {                                                                                              \
        return RUNTIME_CLASS(class_name);                                                          \
    }                                                                                              \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                              \
    DECLARE_DYNAMIC(class_name)                                                                    \
    static CObject* CreateObject();

// The typed extraction checks the stored object's class: an object that is
// not a class_name fails with the archive's badClass. It is defined by
// IMPLEMENT_SERIAL, whose source file includes framework/Archive.h.
#define DECLARE_SERIAL(class_name)                                                                 \
    DECLARE_DYNCREATE(class_name)                                                                  \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define KST_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                   \
    constinit const CRuntimeClass class_name::class##class_name = {                                \
        #class_name, static_cast<int>(sizeof(class_name)), wSchema, pfnNew,                        \
        RUNTIME_CLASS(base_class_name)};                                                           \
    CRuntimeClass* class_name::GetRuntimeClass() const                                             \
    {                                                                                              \
        return RUNTIME_CLASS(class_name);                                                          \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                             \
    KST_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                           \
    CObject* class_name::CreateObject()                                                            \
    {                                                                                              \
        return new class_name;                                                                     \
    }                                                                                              \
    KST_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                     \
    CObject* class_name::CreateObject()                                                            \
    {                                                                                              \
        return new class_name;                                                                     \
    }                                                                                              \
    KST_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)     \
    [[maybe_unused]] CArchive& operator>>(CArchive& ar, class_name*& pOb)                          \
    {                                                                                              \
        pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));                  \
        return ar;                                                                                 \
    }
