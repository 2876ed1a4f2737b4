/*
 * Holds a mesh as flat arrays, three floats per vertex and normal and two per texture coordinate,
 * plus triangle indices and a list of materials. The Add and Set methods build the arrays,
 * GetArrayBuffers passes them on for drawing, and Serialize stores them or reads them back.
 * Normals and texture coordinates are optional and may lag behind the vertices; they are filled
 * with zeros once a later vertex needs one. Two further functions allocate and free zeroed blocks,
 * and both choose the kind of memory from the block's size.
 */
#include "render/OptimizedCommandInfo.h"

#include "foundation/Point3.h"
#include "framework/Archive.h"
#include "render/BugFixRenderMaterial.h"
#include "render/RenderMaterialArchive.h"
#include "render/RenderRecordIO.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>

// The versionable flag makes MFC pass objects of an older schema to Serialize instead of refusing
// them, which is how schema 1 can still be read.
IMPLEMENT_SERIAL(OptimizedCommandInfo, CObject, VERSIONABLE_SCHEMA | 2)

namespace
{

// The fewest bytes of a stored material record: its version and thirteen
// doubles of colours and shininess.
constexpr std::size_t kMinMaterialRecordBytes = 4 + 13 * sizeof(double);
// Old raw material records are read this many at a time.
constexpr std::size_t kOldMaterialChunk = 64;

// Writes the count and then the raw elements, so the element type and its byte layout are part of
// the stored format. An empty array is just its count.
template <typename T>
void StoreArray(CArchive& ar, const XTableArray<T>& values)
{
    ar.WriteCount(values.size());
    if (!values.empty())
        ar.Write(values.data(), static_cast<UINT>(values.size() * sizeof(T)));
}

template <typename T>
void LoadArray(CArchive& ar, XTableArray<T>& values)
{
    const std::size_t count = kst::render::ReadBoundedCount(ar, sizeof(T));
    // Every element is read over; none is cleared first.
    XTableArray<T> loaded;
    // Reading goes into a separate array, so an exception on the way leaves the caller's values as
    // they were.
    loaded.resize(count);
    kst::render::ReadExactly(ar, loaded.data(), count * sizeof(T));
    values = std::move(loaded);
}

// From this size on a block is made of the system's pages, which come
// cleared and are touched only when used.
constexpr std::size_t kSystemPagesFrom = 1 << 20;

} // namespace

void* kst::render::AllocateClearedTable(std::size_t count, std::size_t size)
{
    // Dividing the limit avoids the overflow that multiplying first could hide; a size of zero is
    // excluded because it would divide by zero.
    if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size)
        throw std::bad_array_new_length();
    const std::size_t bytes = count * size;
    // The limit is 1048576 bytes, so 262144 elements of 4 bytes already take pages, while one
    // fewer uses the heap and is cleared by hand.
    if (bytes >= kSystemPagesFrom)
    {
        void* block = VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (block == nullptr)
            throw std::bad_alloc();
        return block;
    }
    void* block = ::operator new(bytes);
    std::memset(block, 0, bytes);
    return block;
}

// The byte count must be the one allocated, since it alone decides how the block is released; a
// wrong one could hand heap memory to VirtualFree or the reverse.
void kst::render::FreeClearedTable(void* block, std::size_t bytes) noexcept
{
    if (block == nullptr)
        return;
    if (bytes >= kSystemPagesFrom)
        VirtualFree(block, 0, MEM_RELEASE);
    else
        ::operator delete(block);
}

std::uint32_t OptimizedCommandInfo::AddVertex(const CPoint3& point)
{
    // Taken before the insert, so it is the new vertex's own index: with 12 floats present it is 3
    // * 4 / 3 = 4.
    const auto vertex = static_cast<std::uint32_t>(m_vertices.size() / 3);
    m_vertices.insert(m_vertices.end(), {static_cast<float>(point.x), static_cast<float>(point.y),
                                         static_cast<float>(point.z)});
    return vertex;
}

// Appends count vertices and returns the index of the first. A count of zero or less adds none,
// and normals and texCoords may each be null.
std::uint32_t OptimizedCommandInfo::AddVertices(int count, const CPoint3* points,
                                                const CPoint3* normals, const double* texCoords)
{
    const std::size_t first = GetVertexCount();
    const auto n = static_cast<std::size_t>(count > 0 ? count : 0);
    // Each array grows first, left unset, and is then written in full.
    m_vertices.resize(3 * (first + n));
    float* vertex = m_vertices.data() + 3 * first;
    for (std::size_t i = 0; i < n; ++i, vertex += 3)
    {
        vertex[0] = static_cast<float>(points[i].x);
        vertex[1] = static_cast<float>(points[i].y);
        vertex[2] = static_cast<float>(points[i].z);
    }
    if (normals != nullptr)
    {
        // Vertices before these without a normal get zeros.
        if (m_normals.size() < 3 * first)
            m_normals.resize(3 * first, 0.0f);
        // With 4 vertices present, 3 being added and no normals yet, the array is padded to 12
        // zeros, grown to 21 and written from position 12.
        const std::size_t at = m_normals.size();
        m_normals.resize(3 * (first + n));
        float* normal = m_normals.data() + at;
        for (std::size_t i = 0; i < n; ++i, normal += 3)
        {
            normal[0] = static_cast<float>(normals[i].x);
            normal[1] = static_cast<float>(normals[i].y);
            normal[2] = static_cast<float>(normals[i].z);
        }
    }
    if (texCoords != nullptr)
    {
        if (m_texCoords.size() < 2 * first)
            m_texCoords.resize(2 * first, 0.0f);
        const std::size_t at = m_texCoords.size();
        m_texCoords.resize(2 * (first + n));
        float* coordinate = m_texCoords.data() + at;
        for (std::size_t i = 0; i < 2 * n; ++i)
            coordinate[i] = static_cast<float>(texCoords[i]);
    }
    return static_cast<std::uint32_t>(first);
}

// Splits a fan of consecutive vertices into count - 2 triangles that share the first. From vertex
// 10 with count 5 come 10 11 12, 10 12 13 and 10 13 14; fewer than three vertices add nothing.
void OptimizedCommandInfo::AddFanIndices(std::uint32_t first, int count)
{
    if (count < 3)
        return;
    const std::size_t at = m_indices.size();
    m_indices.resize(at + 3 * static_cast<std::size_t>(count - 2));
    std::uint32_t* index = m_indices.data() + at;
    for (std::uint32_t i = 2; i < static_cast<std::uint32_t>(count); ++i, index += 3)
    {
        index[0] = first;
        index[1] = first + i - 1;
        index[2] = first + i;
    }
}

// The normals first grow to match the vertices, with zeros in the gaps. An index beyond the last
// vertex is then ignored.
void OptimizedCommandInfo::SetNormal(const CPoint3& normal, std::uint32_t vertex)
{
    if (m_normals.size() < m_vertices.size())
        m_normals.resize(m_vertices.size(), 0.0f);
    const std::size_t at = 3 * static_cast<std::size_t>(vertex);
    if (at + 3 > m_normals.size())
        return;
    m_normals[at] = static_cast<float>(normal.x);
    m_normals[at + 1] = static_cast<float>(normal.y);
    m_normals[at + 2] = static_cast<float>(normal.z);
}

void OptimizedCommandInfo::SetTexCoord(double u, double v, std::uint32_t vertex)
{
    // Two floats for every three of the vertices: 4 vertices hold 12 floats and want 8.
    const std::size_t wanted = m_vertices.size() / 3 * 2;
    if (m_texCoords.size() < wanted)
        m_texCoords.resize(wanted, 0.0f);
    const std::size_t at = 2 * static_cast<std::size_t>(vertex);
    if (at + 2 > m_texCoords.size())
        return;
    m_texCoords[at] = static_cast<float>(u);
    m_texCoords[at + 1] = static_cast<float>(v);
}

// Materials with equal keys share one entry. New ones go at the end, so indices returned earlier
// stay valid.
int OptimizedCommandInfo::FindOrAddMaterial(const CRenderMaterial& material)
{
    const CString key = material.GetKey();
    for (std::size_t i = 0; i < m_materials.size(); ++i)
    {
        if (m_materials[i].GetKey() == key)
            return static_cast<int>(i);
    }
    m_materials.push_back(material);
    return static_cast<int>(m_materials.size() - 1);
}

// The counts are additions to what is already there: with 10 vertices present and 5 to come, room
// is made for 45 floats.
void OptimizedCommandInfo::Reserve(std::size_t vertices, std::size_t indices,
                                   std::size_t normalVertices, std::size_t texCoordVertices)
{
    const std::size_t total = GetVertexCount() + vertices;
    m_vertices.reserve(3 * total);
    m_indices.reserve(m_indices.size() + indices);
    // A normal or texture coordinate set on a vertex covers every vertex
    // before it.
    if (normalVertices > 0)
        m_normals.reserve(3 * total);
    if (texCoordVertices > 0)
        m_texCoords.reserve(2 * total);
}

void OptimizedCommandInfo::Trim()
{
    m_vertices.shrink_to_fit();
    m_normals.shrink_to_fit();
    m_indices.shrink_to_fit();
    m_texCoords.shrink_to_fit();
}

OptimizedCommandInfo::ArrayBuffers& OptimizedCommandInfo::GetArrayBuffers() noexcept
{
    // Addresses and byte sizes are taken afresh on each call, because growing, trimming or loading
    // may move the arrays.
    const auto bytes = [](const auto& values) { return values.size() * sizeof(values[0]); };
    m_buffers.vertices.SetSource(m_vertices.data(), bytes(m_vertices));
    m_buffers.normals.SetSource(m_normals.data(), bytes(m_normals));
    m_buffers.texCoords.SetSource(m_texCoords.data(), bytes(m_texCoords));
    m_buffers.indices.SetSource(m_indices.data(), bytes(m_indices));
    return m_buffers;
}

// The last holder's call deletes the object, so it must have come from new and the caller must not
// use it afterwards.
void OptimizedCommandInfo::RemoveHolder() noexcept
{
    if (--m_nHolders <= 0)
        delete this;
}

void OptimizedCommandInfo::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // The order of materials, vertices, normals, indices and texture coordinates is the stored
        // format; the loading half below must follow it exactly.
        SerializeMaterials(ar, kCurrentSchema);
        StoreArray(ar, m_vertices);
        StoreArray(ar, m_normals);
        StoreArray(ar, m_indices);
        StoreArray(ar, m_texCoords);
        return;
    }
    const int schema = GetCheckedSchema(ar, 1, kCurrentSchema);

    // The values read replace whatever the buffers hold.
    m_buffers = ArrayBuffers();
    SerializeMaterials(ar, schema);
    LoadArray(ar, m_vertices);
    LoadArray(ar, m_normals);
    LoadArray(ar, m_indices);
    LoadArray(ar, m_texCoords);

    // Every index must name a vertex, or drawing would read past the
    // vertices.
    const std::size_t vertexCount = GetVertexCount();
    if (std::any_of(m_indices.begin(), m_indices.end(),
                    [vertexCount](std::uint32_t vertex) { return vertex >= vertexCount; }))
        kst::render::ThrowMalformedRecord();
    // With 4 vertices and only 2 coordinate pairs read, the array grows from 4 floats to 8, so
    // each vertex has a pair.
    if (m_texCoords.size() < 2 * vertexCount)
    {
        // A new array comes cleared: the coordinates read, then zeros.
        XTableArray<float> padded;
        padded.resize(2 * vertexCount);
        std::copy(m_texCoords.begin(), m_texCoords.end(), padded.begin());
        m_texCoords = std::move(padded);
    }
}

// The schema matters only when loading; storing writes the current record form.
void OptimizedCommandInfo::SerializeMaterials(CArchive& ar, int schema)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(m_materials.size());
        for (const CRenderMaterial& material : m_materials)
            WriteRenderMaterial(ar, material);
        return;
    }
    if (schema == 1)
    {
        LoadOldMaterials(ar);
        return;
    }
    // The count is read against the smallest record size, 4 + 13 * 8 = 108 bytes. The new list
    // replaces the old one only after every record has been read.
    const std::size_t count = kst::render::ReadBoundedCount(ar, kMinMaterialRecordBytes);
    std::deque<CRenderMaterial> materials(count);
    for (CRenderMaterial& material : materials)
        ReadRenderMaterial(ar, material);
    m_materials = std::move(materials);
}

void OptimizedCommandInfo::LoadOldMaterials(CArchive& ar)
{
    const std::size_t count = kst::render::ReadBoundedCount(ar, BugFixRenderMaterial::kSize);
    std::deque<CRenderMaterial> materials(count);
    std::vector<std::uint8_t> chunk(kOldMaterialChunk * BugFixRenderMaterial::kSize);
    for (std::size_t done = 0; done < count;)
    {
        // The last chunk may be shorter: 150 records are read as 64, 64 and 22. The buffer thus
        // keeps one size however many records there are.
        const std::size_t records = std::min(kOldMaterialChunk, count - done);
        kst::render::ReadExactly(ar, chunk.data(), records * BugFixRenderMaterial::kSize);
        for (std::size_t i = 0; i < records; ++i)
            BugFixRenderMaterial(chunk.data() + i * BugFixRenderMaterial::kSize)
                .ApplyTo(materials[done + i]);
        done += records;
    }
    m_materials = std::move(materials);
}
