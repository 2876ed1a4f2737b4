#pragma once
// Reference-counted handles: every handle of one group shares one count block,
// and the last release of the group deletes the object. Crc_base_ptr keeps the
// count, Crc_ptr<T> the object.

#include <utility>

class CrcRegistry;

class Crc_base_ptr
{
public:
    // The shared count of a group of handles.
    struct CountBlock
    {
        long count = 1;
    };

    virtual ~Crc_base_ptr() = default;

    // The group's count; 0 for a handle that holds nothing.
    [[nodiscard]] long GetRefCount() const noexcept { return m_pCount ? m_pCount->count : 0; }
    [[nodiscard]] bool IsSameGroup(const Crc_base_ptr& other) const noexcept
    {
        return m_pCount != nullptr && m_pCount == other.m_pCount;
    }

protected:
    Crc_base_ptr() = default;
    Crc_base_ptr(const Crc_base_ptr& other) noexcept
        : m_pCount(other.m_pCount), m_bOwnsCount(other.m_bOwnsCount)
    {
        if (m_pCount != nullptr)
            ++m_pCount->count;
    }
    Crc_base_ptr(Crc_base_ptr&& other) noexcept
        : m_pCount(std::exchange(other.m_pCount, nullptr)), m_bOwnsCount(other.m_bOwnsCount)
    {
    }
    Crc_base_ptr& operator=(const Crc_base_ptr&) = delete;

    // Starts a group of one.
    void StartCount() { m_pCount = new CountBlock; }
    void JoinCount(CountBlock* pCount) noexcept
    {
        m_pCount = pCount;
        ++m_pCount->count;
    }
    // Drops this handle's reference; true when it was the group's last, in
    // which case the count block is gone too (when the handle owns it).
    bool DropCount() noexcept
    {
        CountBlock* pCount = std::exchange(m_pCount, nullptr);
        if (pCount == nullptr || --pCount->count > 0)
            return false;
        if (m_bOwnsCount)
            delete pCount;
        return true;
    }

    CountBlock* m_pCount = nullptr;
    // Every handle the program makes owns its count; the last release then
    // frees it.
    bool m_bOwnsCount = true;

    friend class CrcRegistry;
};

template <class T>
class Crc_ptr : public Crc_base_ptr
{
public:
    // Takes the object over as a group of one; null makes an empty handle.
    explicit Crc_ptr(T* pObject = nullptr) : m_pObject(pObject)
    {
        if (m_pObject == nullptr)
            return;
        try
        {
            StartCount();
        }
        catch (...)
        {
            delete m_pObject;
            throw;
        }
    }
    Crc_ptr(const Crc_ptr& other) noexcept : Crc_base_ptr(other), m_pObject(other.m_pObject) {}
    Crc_ptr(Crc_ptr&& other) noexcept
        : Crc_base_ptr(std::move(other)), m_pObject(std::exchange(other.m_pObject, nullptr))
    {
    }
    // Joins the other's group after leaving its own; within one group nothing
    // changes.
    Crc_ptr& operator=(const Crc_ptr& other) noexcept
    {
        if (this == &other || (m_pCount == other.m_pCount && m_pObject == other.m_pObject))
            return *this;
        Release();
        m_pObject = other.m_pObject;
        m_bOwnsCount = other.m_bOwnsCount;
        if (other.m_pCount != nullptr)
            JoinCount(other.m_pCount);
        return *this;
    }
    ~Crc_ptr() override { Release(); }

    // Leaves the group; the group's last release deletes the object. The
    // handle holds nothing afterwards.
    void Release() noexcept
    {
        T* pObject = std::exchange(m_pObject, nullptr);
        if (DropCount())
            delete pObject;
    }

    [[nodiscard]] T* Get() const noexcept { return m_pObject; }
    T* operator->() const noexcept { return m_pObject; }
    T& operator*() const noexcept { return *m_pObject; }
    explicit operator bool() const noexcept { return m_pObject != nullptr; }

protected:
    // Leaves the group without deleting the object, which is being deleted
    // already.
    void Abandon() noexcept
    {
        m_pObject = nullptr;
        DropCount();
    }

    T* m_pObject = nullptr;
};
