#pragma once
// VectorizedBuffer: the one buffer of a side of a vectorized drawing, sized
// once and cleared to zeros. A large drawing's buffer is tens of megabytes,
// and sizing it is mostly the system's first touch of each page: the pages
// are cleared in chunks shared among the processors.

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

template <typename T>
class VectorizedBuffer
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "cleared as bytes");

public:
    // count elements of zero bytes, the elements before let go.
    void Assign(std::size_t count);

    [[nodiscard]] T* data() noexcept { return m_elements.get(); }
    [[nodiscard]] const T* data() const noexcept { return m_elements.get(); }
    [[nodiscard]] std::size_t size() const noexcept { return m_size; }

private:
    struct Release
    {
        void operator()(T* elements) const noexcept { ::operator delete(elements); }
    };
    std::unique_ptr<T, Release> m_elements;
    std::size_t m_size = 0;
};

// Zero bytes over [bytes, bytes + count), in chunks on the processors.
void ClearInParallel(std::byte* bytes, std::size_t count);

template <typename T>
void VectorizedBuffer<T>::Assign(std::size_t count)
{
    m_elements.reset();
    m_size = 0;
    if (count == 0)
        return;
    // The storage's elements begin to live as it is cleared: they are
    // trivially copyable.
    m_elements.reset(static_cast<T*>(::operator new(count * sizeof(T))));
    m_size = count;
    ClearInParallel(reinterpret_cast<std::byte*>(m_elements.get()), count * sizeof(T));
}
