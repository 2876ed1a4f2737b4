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

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

class CPoint2;
class CPoint3;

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
    // The index of the first material with the same key, else of a copy
    // appended.
    int FindOrAddMaterial(const CRenderMaterial& material);
    // Frees the spare capacity of the four arrays.
    void Trim();

    [[nodiscard]] std::size_t GetVertexCount() const noexcept { return m_vertices.size() / 3; }
    [[nodiscard]] const std::vector<float>& GetVertices() const noexcept { return m_vertices; }
    [[nodiscard]] const std::vector<float>& GetNormals() const noexcept { return m_normals; }
    [[nodiscard]] const std::vector<std::uint32_t>& GetIndices() const noexcept
    {
        return m_indices;
    }
    [[nodiscard]] const std::vector<float>& GetTexCoords() const noexcept { return m_texCoords; }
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
    std::vector<float> m_vertices;
    std::vector<float> m_normals;
    std::vector<std::uint32_t> m_indices;
    std::vector<float> m_texCoords;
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
