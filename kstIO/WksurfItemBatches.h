#pragma once
// CWksurfItemBatches: the opaque blocks of the layout's shown clusters,
// placed by their link references and transforms and merged into a few large
// primitive sets, one for each material, kind of primitive and treatment
// (flattened or not, with or without normals and texture coordinates). The
// renderer keeps each set's arrays on the graphics card, so a frame of the
// 3D office draws a few sets instead of one for every block. The layout
// makes them again whenever what they were made from changes (its record of
// that is kept here with them).

#include "foundation/Region.h"
#include "framework/String.h"
#include "render/GLBufferObject.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class CRenderMaterial;
class IRenderer;

class CWksurfItemBatches
{
public:
    // The arrays of one block as the mesh draws them: count vertices (three
    // floats each), their normals (three each) and texture coordinates (two
    // each), either of those null when the block has none.
    struct BlockArrays
    {
        const float* vertices = nullptr;
        const float* normals = nullptr;
        const float* texCoords = nullptr;
        int count = 0;
    };

    // A block's placement, in the layout of CMatrix: row vectors multiplied
    // on the left, the translation in elements 12, 13 and 14.
    using Placement = std::array<double, 16>;

    // One merged set.
    struct Batch
    {
        CString materialName;
        const CRenderMaterial* material = nullptr;
        std::uint32_t type = 0;
        bool flat = false;
        bool hasNormals = false;
        bool hasTexCoords = false;
        std::vector<float> vertices;
        std::vector<float> normals;
        std::vector<float> texCoords;
        std::vector<std::uint32_t> indices;
        CRegion3 bounds;
        XGLBufferObject vertexBuffer;
        XGLBufferObject normalBuffer;
        XGLBufferObject texCoordBuffer;
        XGLBufferObject indexBuffer;
    };

    CWksurfItemBatches() = default;
    CWksurfItemBatches(const CWksurfItemBatches&) = delete;
    CWksurfItemBatches& operator=(const CWksurfItemBatches&) = delete;

    // Appends the indices of one kind of primitive of a block whose every
    // index lies below arrays.count: its vertices placed, its normals turned
    // with them, its texture coordinates as they are, and its bounds (may be
    // null or empty) placed into the batch's bounds. The block joins the
    // batch of its material name, type and treatment, or a new one after it.
    void Add(const CString& materialName, const CRenderMaterial& material, std::uint32_t type,
             bool flat, const BlockArrays& arrays, const UINT* indices, INT_PTR indexCount,
             const Placement& placement, const CRegion3* bounds);

    // True when every batch's material name still finds the material it was
    // made with.
    [[nodiscard]] bool
    MaterialsMatch(const std::function<const CRenderMaterial*(const CString&)>& lookup) const;

    // Draws every batch in the order they were made: blending off; texturing
    // off for a batch without texture coordinates; a flattened batch unlit
    // and scaled by (1, 1, flatScale). The render flags and the matrix come
    // back as they were.
    void Draw(IRenderer& renderer, float flatScale);

    // Forgets the batches and the record of what they were made from.
    void Clear();
    [[nodiscard]] bool IsBuilt() const noexcept { return m_built; }
    void SetBuilt() noexcept { m_built = true; }
    [[nodiscard]] const std::vector<std::unique_ptr<Batch>>& GetBatches() const noexcept
    {
        return m_batches;
    }

    // The record of what the batches were made from, compared by the layout
    // before every frame.
    [[nodiscard]] std::vector<std::uint64_t>& Record() noexcept { return m_record; }

private:
    using Key = std::tuple<std::string, std::uint32_t, bool, bool, bool>;

    std::vector<std::unique_ptr<Batch>> m_batches;
    // The batch that blocks of a key join: the last one made for it.
    std::map<Key, Batch*> m_open;
    std::vector<std::uint64_t> m_record;
    bool m_built = false;
};
