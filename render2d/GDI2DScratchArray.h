#pragma once
// Scratch space for the GDI renderer's point conversions: on the stack while
// the array and an 8-byte header fit in 1024 bytes, else on the heap. A
// failed allocation is the framework's memory exception, thrown before
// anything is drawn.

#include "framework/Exception.h"

#include <array>
#include <cstddef>
#include <memory>
#include <new>

template <class T>
class GDI2DScratchArray
{
public:
    static constexpr std::size_t kStackCapacity = (1024 - 8) / sizeof(T);

    explicit GDI2DScratchArray(std::size_t count)
    {
        if (count > kStackCapacity)
        {
            m_heap.reset(new (std::nothrow) T[count]);
            if (!m_heap)
                AfxThrowMemoryException();
        }
    }
    GDI2DScratchArray(const GDI2DScratchArray&) = delete;
    GDI2DScratchArray& operator=(const GDI2DScratchArray&) = delete;

    [[nodiscard]] T* Data() noexcept { return m_heap ? m_heap.get() : m_local.data(); }

private:
    std::array<T, kStackCapacity> m_local;
    std::unique_ptr<T[]> m_heap;
};
