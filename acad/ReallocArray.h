#pragma once
// A growable array of plain values on the C heap, grown and shrunk with
// realloc. Giving up spare room that way moves nothing (the heap cuts the
// block in place), and growing often moves nothing either when the heap has
// room behind the block; a std::vector or std::string copies its values into
// a new block for both. For the large runs of groups a drawing keeps (an
// xrecord's tens of kilobytes of data), which a read fills once and then
// holds as long as the drawing.

#include "framework/Handles.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <typename T>
class ReallocArray
{
    static_assert(std::is_trivially_copyable_v<T>, "values are moved by their bytes");

public:
    ReallocArray() noexcept = default;
    ReallocArray(const ReallocArray& other) { *this = other; }
    ReallocArray(ReallocArray&& other) noexcept
        : m_data(std::move(other.m_data)), m_size(other.m_size), m_capacity(other.m_capacity)
    {
        other.m_size = other.m_capacity = 0;
    }
    ReallocArray& operator=(const ReallocArray& other)
    {
        if (this == &other)
            return *this;
        clear();
        reserve(other.m_size);
        if (other.m_size > 0)
            std::memcpy(m_data.get(), other.m_data.get(), other.m_size * sizeof(T));
        m_size = other.m_size;
        return *this;
    }
    ReallocArray& operator=(ReallocArray&& other) noexcept
    {
        m_data = std::move(other.m_data);
        m_size = other.m_size;
        m_capacity = other.m_capacity;
        other.m_size = other.m_capacity = 0;
        return *this;
    }

    [[nodiscard]] std::size_t size() const noexcept { return m_size; }
    [[nodiscard]] std::size_t capacity() const noexcept { return m_capacity; }
    [[nodiscard]] bool empty() const noexcept { return m_size == 0; }
    [[nodiscard]] T* data() noexcept { return m_data.get(); }
    [[nodiscard]] const T* data() const noexcept { return m_data.get(); }
    [[nodiscard]] T& operator[](std::size_t i) noexcept { return m_data.get()[i]; }
    [[nodiscard]] const T& operator[](std::size_t i) const noexcept { return m_data.get()[i]; }
    [[nodiscard]] T& back() noexcept { return m_data.get()[m_size - 1]; }

    // Room for n values in all; std::bad_alloc when the heap has none.
    void reserve(std::size_t n)
    {
        if (n > m_capacity)
            resizeBlock(n);
    }
    void push_back(const T& value)
    {
        if (m_size == m_capacity)
            reserve(m_capacity < 4 ? 4 : m_capacity * 2);
        m_data.get()[m_size++] = value;
    }
    void append(const T* values, std::size_t n)
    {
        if (n != 0)
            std::memcpy(grow(n), values, n * sizeof(T));
    }
    // n values more at the end, as the heap leaves them, for the caller to
    // fill in place (bytes read straight from a file into a store).
    [[nodiscard]] T* grow(std::size_t n)
    {
        if (m_size + n > m_capacity)
            reserve(m_size + n > m_capacity * 2 ? m_size + n : m_capacity * 2);
        T* room = m_data.get() + m_size;
        m_size += n;
        return room;
    }
    // Keeps the room.
    void clear() noexcept { m_size = 0; }
    // Gives the room past the values back to the heap.
    void shrink_to_fit()
    {
        if (m_capacity == m_size)
            return;
        if (m_size == 0)
        {
            m_data.reset();
            m_capacity = 0;
            return;
        }
        resizeBlock(m_size);
    }

private:
    void resizeBlock(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        // realloc keeps the old block when it fails.
        void* grown = std::realloc(m_data.get(), n * sizeof(T));
        if (!grown)
            throw std::bad_alloc();
        (void)m_data.release();
        m_data.reset(static_cast<T*>(grown));
        m_capacity = n;
    }

    kst::UniqueCHeap<T> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};
