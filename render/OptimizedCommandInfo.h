#pragma once
// OptimizedCommandInfo: the shared table of a merged cache object - materials,
// vertex coordinates, normals, indices and texture coordinates - over which
// every optimized command draws one contiguous range of indices.
//
// The table is shared by the cache object and its optimized commands. A
// stored file decides which objects refer to which table, so the table counts
// its holders (XOptimizedTableRef) and goes with the last of them.

#include "framework/Object.h"
#include "framework/SchemaCache.h"
#include "render/GLBufferObject.h"
#include "render/RenderMaterial.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <utility>
#include <vector>

class CPoint2;
class CPoint3;

namespace kst::render
{
// Memory for count elements of size bytes, cleared; large blocks come
// straight from the system's cleared pages. The memory exception is
// std::bad_alloc.
[[nodiscard]] void* AllocateClearedTable(std::size_t count, std::size_t size);
// Frees a block of AllocateClearedTable, given its size in bytes.
void FreeClearedTable(void* block, std::size_t bytes) noexcept;
} // namespace kst::render

// The allocator of the table's arrays. Its memory comes cleared, and elements
// added without a value are left as the memory holds them: an array read
// from a file is written once, not cleared first, and the zeros of a new
// array cost no writing until they are used.
template <typename T>
class XTableAllocator
{
public:
    using value_type = T;

    XTableAllocator() noexcept = default;
    template <typename U>
    XTableAllocator(const XTableAllocator<U>&) noexcept
    {
    }

    [[nodiscard]] T* allocate(std::size_t count)
    {
        return static_cast<T*>(kst::render::AllocateClearedTable(count, sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept
    {
        kst::render::FreeClearedTable(block, count * sizeof(T));
    }

    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <typename U>
    bool operator==(const XTableAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <typename T>
using XTableArray = std::vector<T, XTableAllocator<T>>;

class OptimizedCommandInfo : public CObject, public CSchemaCache
{
    DECLARE_SERIAL(OptimizedCommandInfo)

public:
    static constexpr int kCurrentSchema = 2;

    OptimizedCommandInfo() = default;

    // Appends the point as three floats; returns the new vertex's index.
    std::uint32_t AddVertex(const CPoint3& point);
    // Grow their arrays to cover every vertex added so far when needed.
    void SetNormal(const CPoint3& normal, std::uint32_t vertex);
    void SetTexCoord(double u, double v, std::uint32_t vertex);
    void AddIndex(std::uint32_t vertex) { m_indices.push_back(vertex); }
    // Appends count vertices at once, each with its normal and two texture
    // coordinates when given, as AddVertex, SetNormal and SetTexCoord one
    // vertex after the other would; returns the first new vertex's index.
    std::uint32_t AddVertices(int count, const CPoint3* points, const CPoint3* normals,
                              const double* texCoords);
    // The triangles of a fan over count consecutive vertices from first:
    // (first, first + i - 1, first + i) for i from 2.
    void AddFanIndices(std::uint32_t first, int count);
    // The index of the first material with the same key, else of a copy
    // appended.
    int FindOrAddMaterial(const CRenderMaterial& material);
    // Makes room for this many vertices (with normals or texture coordinates
    // for those that may carry them) and indices, so that merging grows no
    // array and trimming copies none.
    void Reserve(std::size_t vertices, std::size_t indices, std::size_t normalVertices,
                 std::size_t texCoordVertices);
    // Frees the spare capacity of the four arrays.
    void Trim();

    [[nodiscard]] std::size_t GetVertexCount() const noexcept { return m_vertices.size() / 3; }
    [[nodiscard]] const XTableArray<float>& GetVertices() const noexcept { return m_vertices; }
    [[nodiscard]] const XTableArray<float>& GetNormals() const noexcept { return m_normals; }
    [[nodiscard]] const XTableArray<std::uint32_t>& GetIndices() const noexcept
    {
        return m_indices;
    }
    [[nodiscard]] const XTableArray<float>& GetTexCoords() const noexcept { return m_texCoords; }
    [[nodiscard]] std::size_t GetMaterialCount() const noexcept { return m_materials.size(); }
    // Materials keep their addresses while others are added, since queued
    // primitive sets point at them until the frame ends.
    [[nodiscard]] const CRenderMaterial& GetMaterial(std::size_t index) const
    {
        return m_materials.at(index);
    }

    // The buffer objects of the vertices, normals, texture coordinates and
    // indices, which the OpenGL renderer fills at the first replay on a
    // context and which go with the table; each names its array as it is
    // now.
    struct ArrayBuffers
    {
        XGLBufferObject vertices;
        XGLBufferObject normals;
        XGLBufferObject texCoords;
        XGLBufferObject indices;
    };
    [[nodiscard]] ArrayBuffers& GetArrayBuffers() noexcept;

    void Serialize(CArchive& ar) override;

    // Holders' count.
    void AddHolder() noexcept { ++m_nHolders; }
    // Deletes the table when the last holder leaves.
    void RemoveHolder() noexcept;

private:
    void SerializeMaterials(CArchive& ar, int schema);
    void LoadOldMaterials(CArchive& ar);

    std::deque<CRenderMaterial> m_materials;
    XTableArray<float> m_vertices;
    XTableArray<float> m_normals;
    XTableArray<std::uint32_t> m_indices;
    XTableArray<float> m_texCoords;
    ArrayBuffers m_buffers;
    long m_nHolders = 0;
};

// One holder of a table.
class XOptimizedTableRef
{
public:
    XOptimizedTableRef() = default;
    explicit XOptimizedTableRef(OptimizedCommandInfo* pTable) noexcept : m_pTable(pTable)
    {
        if (m_pTable != nullptr)
            m_pTable->AddHolder();
    }
    XOptimizedTableRef(const XOptimizedTableRef& other) noexcept
        : XOptimizedTableRef(other.m_pTable)
    {
    }
    XOptimizedTableRef(XOptimizedTableRef&& other) noexcept
        : m_pTable(std::exchange(other.m_pTable, nullptr))
    {
    }
    XOptimizedTableRef& operator=(XOptimizedTableRef other) noexcept
    {
        std::swap(m_pTable, other.m_pTable);
        return *this;
    }
    ~XOptimizedTableRef()
    {
        if (m_pTable != nullptr)
            m_pTable->RemoveHolder();
    }

    [[nodiscard]] OptimizedCommandInfo* Get() const noexcept { return m_pTable; }
    OptimizedCommandInfo* operator->() const noexcept { return m_pTable; }
    explicit operator bool() const noexcept { return m_pTable != nullptr; }

private:
    OptimizedCommandInfo* m_pTable = nullptr;
};
