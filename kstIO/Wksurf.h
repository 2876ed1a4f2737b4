#pragma once
// CWksurf: the loaded layout, everything that a document's streams put on
// screen. The document makes one for each open and hands it to the main
// frame's scene, which owns it from then on.
//
// This first form holds the annotation notes and the floor's extents; the
// view clusters, the 3D model, the floor material and drawing and the
// floor-and-wall display lists join it with their readers.

#include "foundation/Point2.h"
#include "foundation/Region.h"
#include "framework/List.h"
#include "framework/String.h"

#include <windows.h>

class CWksurf
{
public:
    // The floor as stored: x runs from x1 to x2 and y from y1 to y2, in
    // either direction.
    struct FloorRect
    {
        double x1 = -180.0;
        double x2 = 180.0;
        double y1 = -180.0;
        double y2 = 180.0;
    };

    CWksurf();
    ~CWksurf();
    CWksurf(const CWksurf&) = delete;
    CWksurf& operator=(const CWksurf&) = delete;

    // The annotation notes; never null.
    [[nodiscard]] CStringList* GetNotes() const noexcept { return m_pNotes; }
    // Replaces the notes list, deleting the old one when the model owns it;
    // bOwns says whether the model deletes the new one. A null list stands
    // for an empty one. A new list has no current note, as the position
    // belonged to the old one.
    void SetNotes(CStringList* pNotes, bool bOwns = true);

    // The note that the annotation pane edits; null for none.
    [[nodiscard]] POSITION GetCurrentNotePosition() const noexcept { return m_posCurrentNote; }
    void SetCurrentNotePosition(POSITION pos) noexcept { m_posCurrentNote = pos; }
    // Gives the current note the text; nothing without a current note.
    void SetCurrentAnnotationText(const CString& text);

    [[nodiscard]] const FloorRect& GetFloorRect() const noexcept { return m_floorRect; }
    [[nodiscard]] const CPoint2& GetFloorCenter() const noexcept { return m_floorCenter; }
    // The extents given to a floor drawing made from an old document's
    // metafile.
    [[nodiscard]] const CRegion2& GetFloorRegion() const noexcept { return m_floorRegion; }

    // Appends the id of every selected view cluster, in cluster order.
    void GetSelectedItemIds(CList<UINT, UINT>& ids) const;

private:
    [[nodiscard]] static CStringList* NewNotesList();
    void ReleaseNotes() noexcept;

    // Owned when m_bOwnsNotes: deleted when replaced and with the model.
    CStringList* m_pNotes = nullptr;
    bool m_bOwnsNotes = false;
    POSITION m_posCurrentNote = nullptr;

    FloorRect m_floorRect;
    CPoint2 m_floorCenter;
    CRegion2 m_floorRegion{CRange(180.0, -180.0), CRange(180.0, -180.0)};
};
