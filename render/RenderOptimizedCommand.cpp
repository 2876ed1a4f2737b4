/*
 * Draws one range of a shared table's indices and keeps the link between that range and its
 * material. Execute builds a primitive set over the table's arrays the first time and afterwards
 * only refreshes its material and buffers. ResolveOverride moves the material index to a material
 * of the override colour, so it has to run before the Execute that should show it. Loading
 * replaces the table reference, drops the state built from the old one and checks the new range
 * before anything is drawn.
 */
#include "render/RenderOptimizedCommand.h"

#include "foundation/ColorRGBA.h"
#include "foundation/ProgramSettings.h"
#include "framework/Archive.h"
#include "framework/Exception.h"
#include "framework/ParallelFor.h"
#include "log/ErrorLog.h"
#include "render/IRenderer.h"
#include "render/PrimitiveSet.h"
#include "render/RenderRecordIO.h"
#include "render/RenderStateCommands.h"

#include <algorithm>
#include <atomic>

// The number is kCurrentSchema. VERSIONABLE_SCHEMA lets records of schema 1 reach Serialize, which
// then has to derive the attribute flags they lack.
IMPLEMENT_SERIAL(XRenderOptimizedCommand, IRenderCommand, VERSIONABLE_SCHEMA | 2)

namespace
{

// "EnableConcurrency" is read once and kept for the run.
bool IsConcurrencyEnabled()
{
    // The initialisation of a local static is thread-safe, so several commands may ask for the
    // first time at once.
    static const bool enabled = EnableConcurrencySetting.Get();
    return enabled;
}

} // namespace

XRenderOptimizedCommand::XRenderOptimizedCommand() = default;

XRenderOptimizedCommand::XRenderOptimizedCommand(OptimizedCommandInfo* pTable, int materialIndex,
                                                 int firstIndex, int indexCount, int primitiveType,
                                                 bool hasNormals, bool hasTexCoords)
    : m_materialIndex(materialIndex), m_firstIndex(firstIndex), m_indexCount(indexCount),
      m_primitiveType(primitiveType), m_hasNormals(hasNormals), m_hasTexCoords(hasTexCoords),
      m_table(pTable)
{
}

XRenderOptimizedCommand::~XRenderOptimizedCommand() = default;

const CRenderMaterial& XRenderOptimizedCommand::CurrentMaterial() const
{
    // The index is checked at each use rather than on loading, because ResolveOverride can change
    // it. The sign test comes first: -1, the default, would turn into a huge number in the cast.
    if (!m_table || m_materialIndex < 0 ||
        static_cast<std::size_t>(m_materialIndex) >= m_table->GetMaterialCount())
        AfxThrowInvalidArgException();
    return m_table->GetMaterial(static_cast<std::size_t>(m_materialIndex));
}

void XRenderOptimizedCommand::Execute(IRenderer* pRenderer)
{
    if (!m_table)
        AfxThrowInvalidArgException();
    // The set points into the table's arrays instead of copying the range here, so building it
    // once is enough while the table and the range stay the same.
    if (!m_pSet)
    {
        const OptimizedCommandInfo& table = *m_table.Get();
        const XTableArray<float>& normals = table.GetNormals();
        const XTableArray<float>& texCoords = table.GetTexCoords();
        // The range must lie inside the table's indices: a command built in
        // memory is checked here as a loaded one is on reading.
        const long long first = m_firstIndex;
        // Both values are widened so that their sum cannot overflow an int: 2000000000 +
        // 2000000000 gives 4000000000 and is compared correctly.
        const long long count = m_indexCount;
        if (first < 0 || count < 0 ||
            first + count > static_cast<long long>(table.GetIndices().size()))
        {
            CString message;
            message.Format(
                "Optimized command skipped: indices %lld..%lld outside the table's %llu.", first,
                first + count, static_cast<unsigned long long>(table.GetIndices().size()));
            // A bad range is logged and skipped, not thrown. m_pSet stays null, so each later call
            // checks and logs again.
            CErrorLog::GetInstance().LogError(message);
            return;
        }
        auto pSet = std::make_unique<XPrimitiveSet>();
        pSet->Init(static_cast<std::uint32_t>(m_primitiveType), m_indexCount,
                   reinterpret_cast<const std::int32_t*>(table.GetIndices().data()) + m_firstIndex,
                   static_cast<std::int32_t>(table.GetVertices().size()),
                   table.GetVertices().data(),
                   m_hasNormals ? static_cast<std::uint32_t>(normals.size()) : 0u,
                   m_hasNormals ? normals.data() : nullptr,
                   m_hasTexCoords ? static_cast<std::uint32_t>(texCoords.size()) : 0u,
                   m_hasTexCoords ? texCoords.data() : nullptr, 2, false, 0);
        m_pSet = std::move(pSet);
    }
    // Set on every call, not just when the set is built, since an override may have moved the
    // material index in between.
    m_pSet->material = &CurrentMaterial();
    // The table's buffer objects: the renderer draws from them where it can.
    OptimizedCommandInfo::ArrayBuffers& buffers = m_table->GetArrayBuffers();
    m_pSet->vertexBuffer = &buffers.vertices;
    m_pSet->normalBuffer = m_hasNormals ? &buffers.normals : nullptr;
    m_pSet->texCoordBuffer = m_hasTexCoords ? &buffers.texCoords : nullptr;
    m_pSet->indexBuffer = &buffers.indices;
    pRenderer->DrawPrimitiveSet(*m_pSet);
}

IRenderCommand* XRenderOptimizedCommand::ResolveOverride(XRenderColor* pOverride)
{
    // Fetched before the override is looked at, so a missing table or a bad index throws even when
    // there is no override.
    const CRenderMaterial& current = CurrentMaterial();
    // The recorded index is saved only on the step from no override to the first one; saving it
    // again at a change of override would lose it. With recorded index 2, override A may move it
    // to 5 and override B to 6, while the saved index stays 2, and a null override brings back 2.
    if (pOverride != m_pCurrentOverride)
    {
        if (m_pCurrentOverride == nullptr)
            m_savedMaterialIndex = m_materialIndex;
        if (pOverride == nullptr)
            m_materialIndex = m_savedMaterialIndex;
        m_pCurrentOverride = pOverride;
    }
    if (pOverride == nullptr)
        return this;

    const COLORREF overrideColor = pOverride->GetColorRef();
    // The comparison covers red, green and blue only. When they match, the current material
    // already shows the override colour and the table gains no new entry.
    if (overrideColor == current.GetColorRef())
        return this;
    CRenderMaterial material;
    // Each byte is scaled from 0..255 to 0..1, so 51 becomes 0.2. Only the colour comes from the
    // override; the alpha is the current material's, which carries the recorded alpha through a
    // change from one override to another.
    material.SetDiffuse(GetRValue(overrideColor) / 255.0, GetGValue(overrideColor) / 255.0,
                        GetBValue(overrideColor) / 255.0);
    material.SetAlpha(current.GetAlpha());
    material.ClearCachedKey();
    // Only the index changes here. The next Execute picks the new material up from the table.
    m_materialIndex = m_table->FindOrAddMaterial(material);
    return this;
}

void XRenderOptimizedCommand::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar.WriteObject(m_table.Get());
        // A colour override never reaches the file.
        ar << (m_savedMaterialIndex != -1 ? m_savedMaterialIndex : m_materialIndex);
        ar << m_firstIndex << m_indexCount << m_primitiveType;
        ar << m_hasNormals << m_hasTexCoords;
        return;
    }
    const int schema = GetCheckedSchema(ar, 1, kCurrentSchema);

    // A command without its table could draw nothing; the file is wrong.
    auto* pTable =
        static_cast<OptimizedCommandInfo*>(ar.ReadObject(RUNTIME_CLASS(OptimizedCommandInfo)));
    if (pTable == nullptr)
        AfxThrowArchiveException(CArchiveException::badClass);
    m_table = XOptimizedTableRef(pTable);
    // The old set refers to the previous table and range, so the next Execute must build a new
    // one. The override state is cleared with it, because a saved index from before would
    // otherwise be stored in place of the one read below.
    m_pSet.reset();
    m_pCurrentOverride = nullptr;
    m_savedMaterialIndex = -1;
    ar >> m_materialIndex >> m_firstIndex >> m_indexCount >> m_primitiveType;
    if (schema >= 2)
        ar >> m_hasNormals >> m_hasTexCoords;
    CheckAgainstTable(schema >= 2);
}

void XRenderOptimizedCommand::CheckAgainstTable(bool flagsStored)
{
    const XTableArray<std::uint32_t>& indices = m_table->GetIndices();
    // The order of these tests matters: the signs are checked before the casts, and the start
    // before the subtraction, which would otherwise wrap below zero. With 12 indices and a start
    // of 9, a count of 3 passes and a count of 4 is malformed. A start of 12 is allowed with a
    // count of 0.
    if (m_firstIndex < 0 || m_indexCount < 0 ||
        static_cast<std::size_t>(m_firstIndex) > indices.size() ||
        static_cast<std::size_t>(m_indexCount) > indices.size() - m_firstIndex ||
        m_primitiveType < 0 || m_primitiveType > static_cast<int>(PrimitiveType::Points))
        kst::render::ThrowMalformedRecord();

    // A flag's array covers the range when it reaches the highest vertex the
    // range draws.
    const std::size_t normalValues = m_table->GetNormals().size();
    const std::size_t texValues = m_table->GetTexCoords().size();
    const std::ptrdiff_t first = m_firstIndex;
    const std::ptrdiff_t end = first + m_indexCount;
    const auto highestOf = [&indices](std::ptrdiff_t from, std::ptrdiff_t to)
    {
        std::uint32_t highest = 0;
        for (std::ptrdiff_t i = from; i < to; ++i)
            highest = std::max(highest, indices[static_cast<std::size_t>(i)]);
        return highest;
    };
    std::uint32_t highest = 0;
    if (flagsStored)
    {
        // Only a check: one pass on this thread costs less than starting
        // threads.
        highest = highestOf(first, end);
    }
    else
    {
        // Each chunk raises the shared highest vertex once.
        std::atomic<std::uint32_t> shared = 0;
        kst::ParallelForChunks(
            first, end, IsConcurrencyEnabled,
            [&](std::ptrdiff_t from, std::ptrdiff_t to)
            {
                // Each chunk finds its own maximum first, so the shared value is touched only at
                // the end. A failed exchange reloads seen: with local 9 and seen 5, if another
                // chunk has just stored 12, seen becomes 12 and the loop ends without lowering it.
                // Relaxed order is enough, as no other data depends on this value.
                const std::uint32_t local = highestOf(from, to);
                std::uint32_t seen = shared.load(std::memory_order_relaxed);
                while (local > seen &&
                       !shared.compare_exchange_weak(seen, local, std::memory_order_relaxed))
                {
                }
            });
        highest = shared.load();
    }
    // Vertices are numbered from 0, so a highest vertex of 7 reaches 8 vertices and needs 24
    // normal values and 16 texture values. An empty range reaches none, and both attributes then
    // count as covered.
    const std::size_t reached = m_indexCount > 0 ? std::size_t{highest} + 1 : 0;
    const bool normalsCovered = normalValues >= 3 * reached;
    const bool texCoordsCovered = texValues >= 2 * reached;
    if (!flagsStored)
    {
        m_hasNormals = normalsCovered;
        m_hasTexCoords = texCoordsCovered;
        return;
    }
    // Attributes that a stored flag claims must be there for every vertex
    // drawn, or the renderer would read past the table's arrays.
    if ((m_hasNormals && !normalsCovered) || (m_hasTexCoords && !texCoordsCovered))
        kst::render::ThrowMalformedRecord();
}
