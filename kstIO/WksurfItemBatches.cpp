/*
 * Merges placed blocks into a few large arrays on the CPU and draws each merged batch with one
 * call. Add finds or opens the batch for a block's key, then appends its transformed vertices and
 * normals, its texture coordinates and its indices, renumbered for the batch. Draw lends the same
 * arrays to the renderer by pointer, so the batches must stay unchanged while it runs. m_batches
 * owns the batches and sets the drawing order, while m_open merely points into it; the two must be
 * emptied together.
 */
#include "kstIO/WksurfItemBatches.h"

#include "foundation/Point3.h"
#include "render/IRenderer.h"
#include "render/PrimitiveSet.h"
#include "render/RenderMaterial.h"

#include <cmath>

namespace
{

// A batch takes no more vertices than this, so its counts of values stay
// well inside the set's signed 32-bit counts; the next block starts a new
// batch of the same key.
constexpr std::size_t kMaxBatchVertices = std::size_t{1} << 22;

using Placement = CWksurfItemBatches::Placement;

// Sums in double and rounds to float once at the end. With no rotation and a translation of (10,
// 0, 0), the point (1, 2, 3) becomes (11, 2, 3). The output must not overlap the input, since
// out[0] is written before p[0] is read again for the next component.
void Place(const Placement& m, const float* p, float* out) noexcept
{
    for (int c = 0; c < 3; ++c)
        out[c] = static_cast<float>(double{p[0]} * m[c] + double{p[1]} * m[4 + c] +
                                    double{p[2]} * m[8 + c] + m[12 + c]);
}

// The matrix that turns normals with the placement: the inverse transpose of
// its upper 3 x 3, for row vectors the cofactors over the determinant. The
// renderer makes the normals unit length again after its own transform, so
// a placement that scales lights them as drawing the block in place would.
std::array<double, 9> NormalMatrix(const Placement& m) noexcept
{
    const auto a = [&m](int r, int c) { return m[static_cast<std::size_t>(4 * r + c)]; };
    std::array<double, 9> cof{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            // Taking the next two rows and columns cyclically builds the cofactor's sign in. For r
            // = 0, c = 1 this gives a(1,2) * a(2,0) - a(1,0) * a(2,2), with no separate factor of
            // -1.
            const int r1 = (r + 1) % 3;
            const int r2 = (r + 2) % 3;
            const int c1 = (c + 1) % 3;
            const int c2 = (c + 2) % 3;
            cof[static_cast<std::size_t>(3 * r + c)] =
                a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
    // Expands along the first row, reusing its cofactors. A scale of (2, 1, 1) has diagonal
    // cofactors (1, 2, 2) and determinant 2, so the result is (0.5, 1, 1).
    const double det = a(0, 0) * cof[0] + a(0, 1) * cof[1] + a(0, 2) * cof[2];
    // A flat placement has no inverse; its cofactors still point the normals
    // out of the plane it leaves.
    if (det != 0.0 && std::isfinite(det))
        for (double& value : cof)
            value /= det;
    return cof;
}

// Leaves out the translation that Place adds: a normal is a direction and must not move with the
// block.
void Turn(const std::array<double, 9>& n, const float* p, float* out) noexcept
{
    for (int c = 0; c < 3; ++c)
        out[c] = static_cast<float>(double{p[0]} * n[static_cast<std::size_t>(c)] +
                                    double{p[1]} * n[static_cast<std::size_t>(3 + c)] +
                                    double{p[2]} * n[static_cast<std::size_t>(6 + c)]);
}

// Places all eight corners, because a rotation can make any of them the new extreme. The result
// encloses the turned box and may be larger than the block's own tight box.
void IncludePlacedBox(CRegion3& into, const CRegion3& box, const Placement& m) noexcept
{
    if (box.IsEmpty())
        return;
    // The three bits of corner choose the larger or smaller end on x, y and z: corner 5 takes the
    // largest x, smallest y and largest z.
    for (int corner = 0; corner < 8; ++corner)
    {
        const float p[3] = {
            static_cast<float>((corner & 1) ? box.x.largest : box.x.smallest),
            static_cast<float>((corner & 2) ? box.y.largest : box.y.smallest),
            static_cast<float>((corner & 4) ? box.z.largest : box.z.smallest),
        };
        float placed[3];
        Place(m, p, placed);
        into.Include(CPoint3(placed[0], placed[1], placed[2]));
    }
}

} // namespace

void CWksurfItemBatches::Add(const CString& materialName, const CRenderMaterial& material,
                             std::uint32_t type, bool flat, const BlockArrays& arrays,
                             const UINT* indices, INT_PTR indexCount, const Placement& placement,
                             const CRegion3* bounds)
{
    if (indexCount <= 0 || arrays.count <= 0 || arrays.vertices == nullptr)
        return;
    const auto count = static_cast<std::size_t>(arrays.count);
    // The presence of normals and texture coordinates is part of the key, so within a batch these
    // arrays are either absent or run in step with the vertices.
    const Key key(static_cast<LPCSTR>(materialName), type, flat, arrays.normals != nullptr,
                  arrays.texCoords != nullptr);
    // A new key gets a null entry here. Holding a reference to the entry lets the assignment below
    // make the new batch the one that later blocks join.
    Batch*& open = m_open[key];
    // Both limits are tested before anything is appended, so a block is never split between two
    // batches. The index limit is three times the vertex limit: 12582912 against 4194304.
    if (open == nullptr || open->vertices.size() / 3 + count > kMaxBatchVertices ||
        open->indices.size() + static_cast<std::size_t>(indexCount) > kMaxBatchVertices * 3)
    {
        auto batch = std::make_unique<Batch>();
        batch->materialName = materialName;
        // Just the address is kept, so the material must outlive the batch's drawing. Later blocks
        // with the same key do not change it.
        batch->material = &material;
        batch->type = type;
        batch->flat = flat;
        batch->hasNormals = arrays.normals != nullptr;
        batch->hasTexCoords = arrays.texCoords != nullptr;
        open = batch.get();
        // Each batch is allocated on its own, so the pointers in m_open stay valid when this
        // vector grows.
        m_batches.push_back(std::move(batch));
    }
    Batch& batch = *open;
    // Taken before the vertices grow: if the batch already holds 4 vertices, the block's indices
    // 0, 1, 2 are stored as 4, 5, 6.
    const auto first = static_cast<std::uint32_t>(batch.vertices.size() / 3);

    const std::size_t vertexAt = batch.vertices.size();
    batch.vertices.resize(vertexAt + 3 * count);
    for (std::size_t v = 0; v < count; ++v)
        Place(placement, arrays.vertices + 3 * v, batch.vertices.data() + vertexAt + 3 * v);
    if (batch.hasNormals)
    {
        const std::array<double, 9> turn = NormalMatrix(placement);
        const std::size_t normalAt = batch.normals.size();
        batch.normals.resize(normalAt + 3 * count);
        for (std::size_t v = 0; v < count; ++v)
            Turn(turn, arrays.normals + 3 * v, batch.normals.data() + normalAt + 3 * v);
    }
    if (batch.hasTexCoords)
        batch.texCoords.insert(batch.texCoords.end(), arrays.texCoords,
                               arrays.texCoords + 2 * count);
    batch.indices.reserve(batch.indices.size() + static_cast<std::size_t>(indexCount));
    for (INT_PTR i = 0; i < indexCount; ++i)
        batch.indices.push_back(first + indices[i]);
    if (bounds != nullptr)
        IncludePlacedBox(batch.bounds, *bounds, placement);
}

bool CWksurfItemBatches::MaterialsMatch(
    const std::function<const CRenderMaterial*(const CString&)>& lookup) const
{
    // Compares addresses, not contents, so a material recreated under the same name at another
    // address counts as a change. With no batches the answer is true.
    for (const auto& batch : m_batches)
        if (lookup(batch->materialName) != batch->material)
            return false;
    return true;
}

void CWksurfItemBatches::Draw(IRenderer& renderer, float flatScale)
{
    const int flags = renderer.GetRenderFlags();
    renderer.EnableAlpha(false);
    for (const auto& pBatch : m_batches)
    {
        Batch& batch = *pBatch;
        int batchFlags = flags;
        if (batch.flat)
            batchFlags &= ~RenderFlag::Lighting;
        if (!batch.hasTexCoords)
            batchFlags &= ~RenderFlag::Texturing;
        if (batch.flat)
        {
            // The scale is applied inside a pushed matrix, so the pop after drawing keeps it from
            // reaching the next batch.
            renderer.PushMatrix();
            renderer.Scale(1.0f, 1.0f, flatScale);
        }
        if (batchFlags != flags)
            renderer.SetRenderFlags(batchFlags);

        // The set borrows the batch's arrays. Its sizes count single values, not vertices: 4
        // vertices pass 12 for positions and 8 for texture coordinates.
        XPrimitiveSet set;
        set.Init(batch.type, static_cast<std::int32_t>(batch.indices.size()),
                 reinterpret_cast<const std::int32_t*>(batch.indices.data()),
                 static_cast<std::int32_t>(batch.vertices.size()), batch.vertices.data(),
                 static_cast<std::uint32_t>(batch.normals.size()),
                 batch.hasNormals ? batch.normals.data() : nullptr,
                 static_cast<std::uint32_t>(batch.texCoords.size()),
                 batch.hasTexCoords ? batch.texCoords.data() : nullptr, 2, false, 0);
        set.material = batch.material;
        set.bounds = batch.bounds.IsEmpty() ? nullptr : &batch.bounds;
        // Gives the buffer object the array's address and size in bytes; the lambda is generic
        // because the arrays hold both floats and 32-bit indices.
        const auto named = [](XGLBufferObject& buffer, const auto& values)
        {
            buffer.SetSource(values.data(), values.size() * sizeof(values[0]));
            return &buffer;
        };
        set.vertexBuffer = named(batch.vertexBuffer, batch.vertices);
        set.normalBuffer = batch.hasNormals ? named(batch.normalBuffer, batch.normals) : nullptr;
        set.texCoordBuffer =
            batch.hasTexCoords ? named(batch.texCoordBuffer, batch.texCoords) : nullptr;
        set.indexBuffer = named(batch.indexBuffer, batch.indices);
        renderer.DrawPrimitiveSet(set);

        // Restored after each batch, since the next one compares its flags with the original value
        // to decide whether to set them.
        if (batchFlags != flags)
            renderer.SetRenderFlags(flags);
        if (batch.flat)
            renderer.PopMatrix();
    }
}

void CWksurfItemBatches::Clear()
{
    m_batches.clear();
    // These pointers lead to the batches just destroyed; left in place, they would make the next
    // Add write into freed memory.
    m_open.clear();
    m_record.clear();
    m_built = false;
}
