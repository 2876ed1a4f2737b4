#pragma once
// CFloorAndWallReader: replays the two-letter drawing records of a
// "KestrinFloorAndWallItems" stream through a cache-object recorder into the
// three floor-and-wall display lists: the transparent (section "XP"), solid
// ("SO") and flat 2D ("IN") drawings of floor and walls.
//
// Each section is recorded into a cache object that the target renderer
// makes; the records in front of the first section marker go into the
// recorder's scratch object and are dropped. A stream that ends early, or a
// record whose counts or indices do not fit (an index pair or quad left
// incomplete, an index outside the vertex array, indices before any vertex
// array, counts larger than the bytes left), fails as a corrupt file; the
// caller's handles are then left as they were.

#include "foundation/Point3.h"
#include "render/CacheObject.h"

#include <windows.h>

#include <cstdint>
#include <vector>

class CArchive;
class CPlanViewRecordSource;
class IRenderer;
class XCacheObjectRecorder;

class CFloorAndWallReader
{
public:
    // The format version decides the width of some operands. The renderer
    // is the 3D view's; without one the lists are recorded without owner.
    CFloorAndWallReader(int nFormatVersion, IRenderer* pRenderer) noexcept;

    // Reads the whole stream from the loading archive up to its end record
    // "ZZ". Only then do the handles receive their lists; a section that
    // the stream lacks leaves its handle as it was.
    void Read(CArchive& ar, RCXCacheObject& solid, RCXCacheObject& transparent,
              RCXCacheObject& flat);

private:
    enum : int
    {
        noList = -1,
        transparentSection = 0,
        solidSection = 1,
        flatSection = 2,
        sectionCount = 3,
    };

    // False at the end record.
    [[nodiscard]] bool ReadRecord(CPlanViewRecordSource& source, CArchive& ar, WORD opcode);
    // Stores the open section's list and starts recording the next one.
    void CloseList();
    void StartList(int nList);

    [[nodiscard]] bool ReadFlag(CArchive& ar) const;
    void ReadVertices(CArchive& ar);
    // count indices of the current vertex array, each checked.
    [[nodiscard]] std::vector<std::int32_t> ReadIndices(CArchive& ar, std::int32_t count) const;
    [[nodiscard]] CPoint3 Vertex(std::int32_t index) const noexcept;
    void DrawSegments(const std::vector<std::int32_t>& indices);
    void DrawQuads(const std::vector<std::int32_t>& indices);

    // Segments drawn for an off-screen target are dark grey and opaque; the
    // colour and alpha state come back afterwards.
    [[nodiscard]] bool IsTargetOffscreen();
    void BeginSegmentColor();
    void EndSegmentColor();

    int m_nVersion;
    IRenderer* m_pRenderer;
    XCacheObjectRecorder* m_pRecorder = nullptr;
    int m_nList = noList;
    bool m_bAlpha = false;
    float m_color[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Three floats per vertex; absent until the first vertex record.
    std::vector<float> m_vertices;
    bool m_bHasVertices = false;
    RCXCacheObject m_lists[sectionCount];
    bool m_bListRead[sectionCount] = {};
};
