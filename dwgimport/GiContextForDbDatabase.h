#pragma once
// The context of a regeneration over a database: what the program's draw
// objects can do (TrueType text, no plot, no owner draw), and how colours,
// line weights, plot styles and materials by block and by layer resolve
// for the entity being drawn, through the stack of the block references it
// is drawn inside, and the text engine the entities measure their text
// with. The simplifier pushes a reference when it draws one and pops it when
// the reference's contents are done.

#include "acad/AcCmColor.h"
#include "acad/AcDbHatchPatternFills.h"
#include "acad/AcDbMTextLayoutCache.h"
#include "acad/AcDbObjectId.h"
#include "acad/AcGiContext.h"
#include "acad/AcGiLinetypePatterns.h"
#include "acad/AcGiTextRuns.h"
#include "acad/AcGiTextStyleRecords.h"

#include <deque>
#include <map>
#include <optional>

class AcDbDatabase;
class AcDbEntity;
class AcGiSubEntityTraits;

class GiContextForDbDatabase : public AcGiContext
{
public:
    // What a block reference hands on to the entities inside it.
    struct EntityContext
    {
        bool invertedClip = false;
        AcDbObjectId material;
        AcCmColor color;
        AcDbObjectId layer;
        const AcDbEntity* entity = nullptr;
    };

    GiContextForDbDatabase() = default;

    void setDatabase(AcDbDatabase* database) noexcept
    {
        m_database = database;
        m_layers.clear();
        m_materialRoles.clear();
        m_layerZero.reset();
        m_linetypePatterns.clear();
        m_mtextLayouts.clear();
        m_hatchPatterns.clear();
        m_textStyleRecords.clear();
        m_textRuns.clear();
    }
    // The traits of the view that uses the context; not owned.
    void setTraits(AcGiSubEntityTraits* traits) noexcept { m_traits = traits; }
    void setBoundaryClipping(bool clipping) noexcept { m_clipping = clipping; }

    [[nodiscard]] bool isPsOut() const override { return false; }
    [[nodiscard]] bool isPlotGeneration() const override { return false; }
    [[nodiscard]] AcDbDatabase* database() const override { return m_database; }
    [[nodiscard]] bool isBoundaryClipping() const override { return m_clipping; }
    void disableFastMoveDrag() const override {}
    [[nodiscard]] bool isNesting() const override { return !m_stack.empty(); }
    [[nodiscard]] AcCmColor effectiveColor() const override;
    [[nodiscard]] int byBlockLineWeight() const override;
    [[nodiscard]] AcDbObjectId byBlockPlotStyleNameId() const override;
    [[nodiscard]] AcDbObjectId byBlockMaterialId() const override;
    [[nodiscard]] bool supportsTrueTypeText() override { return true; }
    [[nodiscard]] bool supportsOwnerDraw() const override { return false; }
    [[nodiscard]] bool supportsFillTrueTypeText() override { return false; }
    // The simplifier's process-wide engine, which keeps its fonts for every
    // regeneration.
    [[nodiscard]] AcGiTextEngine& textEngine() override;
    // The context's own: its database's texts lay out the same in each
    // regeneration the context serves.
    [[nodiscard]] AcDbMTextLayoutCache* mtextLayouts() override { return &m_mtextLayouts; }
    // The context's own, for the same reason.
    [[nodiscard]] AcGiLinetypePatterns* linetypePatterns() override { return &m_linetypePatterns; }
    // The context's own, for the same reason.
    [[nodiscard]] AcDbHatchPatternFills* hatchPatterns() override { return &m_hatchPatterns; }
    // The context's own, for the same reason.
    [[nodiscard]] AcGiTextStyleRecords* textStyleRecords() override { return &m_textStyleRecords; }
    // The context's own, for the same reason.
    [[nodiscard]] AcGiTextRuns* textRuns() override { return &m_textRuns; }

    // Enters the block reference (an entity whose class derives from
    // AcDbBlockReference); PopEntity leaves it.
    void PushEntity(const AcDbEntity& reference);
    void PopEntity() noexcept;
    // The innermost reference's entry; null outside every reference.
    [[nodiscard]] const EntityContext* Top() const noexcept
    {
        return m_stack.empty() ? nullptr : &m_stack.back();
    }
    [[nodiscard]] std::size_t Depth() const noexcept { return m_stack.size(); }

    // The database's layer 0; null without a database. Found once per
    // database.
    [[nodiscard]] AcDbObjectId LayerZero() const;
    [[nodiscard]] bool IsLayerZeroId(AcDbObjectId layer) const;
    // Whether what lies on the layer is drawn: not on a frozen layer, nor
    // on one that is off unless it is a compound object (a block reference
    // draws its own entities on their own layers).
    [[nodiscard]] bool IsDrawnOnLayer(AcDbObjectId layer, bool compound) const;

private:
    // What the entities on a layer take from it by layer.
    struct LayerTraits
    {
        AcCmColor color;
        int lineWeight = 0;
        AcDbObjectId material;
        bool frozen = false;
        bool off = false;
        bool zero = false;
    };
    // What a material's name makes of it for the entities that name it.
    enum class MaterialRole
    {
        kOwn,
        kByBlock,
        kByLayer,
    };
    // The layer's, read from its record once per context: the database does
    // not change while a context regenerates it (the layer states written
    // before each regeneration are the same for every one it serves), and
    // every entity and text run asks again.
    [[nodiscard]] const LayerTraits& Layer(AcDbObjectId layer) const;
    // The material's, read from its record once per context, for the same
    // reason: every change of traits asks.
    [[nodiscard]] MaterialRole RoleOf(AcDbObjectId material) const;

    std::deque<EntityContext> m_stack;
    AcDbDatabase* m_database = nullptr;
    AcGiSubEntityTraits* m_traits = nullptr;
    bool m_clipping = false;
    AcDbMTextLayoutCache m_mtextLayouts;
    AcGiLinetypePatterns m_linetypePatterns;
    AcDbHatchPatternFills m_hatchPatterns;
    AcGiTextStyleRecords m_textStyleRecords;
    AcGiTextRuns m_textRuns;
    mutable std::map<AcDbObjectId, LayerTraits> m_layers;
    mutable std::map<AcDbObjectId, MaterialRole> m_materialRoles;
    mutable std::optional<AcDbObjectId> m_layerZero;
};

// Whether the reference's spatial clip keeps what lies outside its boundary.
[[nodiscard]] bool HasInvertedClip(const AcDbEntity& reference);
