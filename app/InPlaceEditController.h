#pragma once
// XInPlaceEditController: the plan's controller in note mode. A click or a
// dragged box on the plan opens an edit box there for a new note; a click on
// a note opens its text again; dragging a note's body moves it and dragging
// one of its corner handles turns it. Every change reaches the document as
// an undoable command run through its undo interface. One per process.

#include "app/DragRectController.h"
#include "foundation/Point2.h"
#include "foundation/Region.h"
#include "framework/Singleton.h"
#include "framework/Types.h"

#include <windows.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class CInPlaceEdit;
class CMatrix;
class CUndoableCommand;
class IUndoableContainer;
class XInPlaceEditCommand;
class XInPlaceEditStub;

// Four world points: a note's outline or a box.
using NoteQuad = std::array<CPoint2, 4>;

// The points moved by the offset, then turned by the angle (degrees,
// counter-clockwise with y up) about the centre of their extents; the results
// are rounded to 32-bit floats as the outline keeps them.
[[nodiscard]] NoteQuad TransformQuad(const NoteQuad& points, const CPoint2& offset, double angle);
[[nodiscard]] CRegion2 GetQuadExtents(const NoteQuad& points) noexcept;

class XInPlaceEditController : public IDragRectController<CController>,
                               public Singleton<XInPlaceEditController>
{
    friend class Singleton<XInPlaceEditController>;

public:
    // The parts of a note under a point (HitTestPart).
    enum Part : int
    {
        partOutside = 0,
        partBody = 1,
        partTopLeft = 2,
        partTopRight = 3,
        partBottomRight = 4,
        partBottomLeft = 5,
    };
    // What Draw2D shows besides the band.
    enum Feedback : int
    {
        feedbackNone = 0,
        feedbackMoved = 1,
        feedbackTurned = 2,
        feedbackHover = 3,
    };
    enum DragKind : int
    {
        dragNone = 0,
        dragMove = 1,
        dragTurn = 2,
    };
    // Id of the edit box among the view's children.
    static constexpr UINT kEditId = 103;
    static constexpr COLORREF kOutlineColor = 0xFF0000;
    static constexpr COLORREF kHandleColor = 0xFF8080;

    using AngleStepFunction = int (*)();
    // The built-in rotation step: whole degrees.
    static int DefaultAngleStep() noexcept { return 1; }

    ~XInPlaceEditController() override;

    // The document whose notes change from now on: its undo interface and
    // the layout's extents that notes stay inside (null: no limit). The
    // extents are copied.
    void SetDocument(IUndoableContainer* pUndoContainer, const CRegion2* pLimits);
    // The document is going: the controller forgets its undo interface and
    // extents when they are that document's.
    void ForgetDocument(const IUndoableContainer* pUndoContainer) noexcept;
    // Ends an open edit as leaving the box would, so that typed text becomes
    // a command of the document; nothing when no box is open.
    void EndEditing();

    void Activate() override {}
    void Cancel() override {}
    void Deactivate() override;
    void Draw2D(I2DRenderer& renderer) override;
    void OnLButtonDown(UINT nFlags, int x, int y) override;
    void OnLButtonDblClk(UINT nFlags, int x, int y) override { OnLButtonDown(nFlags, x, y); }
    void OnLButtonUp(UINT nFlags, int x, int y) override;
    void OnRButtonDown(UINT nFlags, int x, int y) override;
    void OnRButtonDblClk(UINT nFlags, int x, int y) override { OnRButtonDown(nFlags, x, y); }
    void OnMouseMove(UINT nFlags, int x, int y) override;
    void OnKillFocus(CWnd* pNewWnd) override { Cancel(); }
    // Keeps the cursor that the last mouse move chose over the plan itself.
    [[nodiscard]] bool OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    [[nodiscard]] BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // Shapes a new note's box: from the press, right and down, never smaller
    // than the default box.
    void SetDragRect(const RECT& rect) override;

    // Limits.
    [[nodiscard]] bool IsInsideLimits(const CPoint2& point) const noexcept;
    void ClampPointToLimits(CPoint2& point) const noexcept;
    void ClampDevicePointToLimits(CPoint& point) const;
    // Moves the box inside the limits without shrinking it; a box larger
    // than the limits ends with its bottom-right corner inside.
    void ClampBoxToLimits(CRegion2& box) const noexcept;
    void ClampQuadToLimits(NoteQuad& points) const noexcept;

    // Geometry of a note.
    [[nodiscard]] static NoteQuad GetOutline(const XInPlaceEditStub& stub) noexcept;
    [[nodiscard]] NoteQuad GetMovedOutline(const XInPlaceEditStub& stub, const CPoint2& offset,
                                           double angle) const;
    // The device area of the moved outline, clamped, grown by 3 pixels.
    [[nodiscard]] CRect GetFeedbackRect(const XInPlaceEditStub& stub, const CPoint2& offset,
                                        double angle) const;
    [[nodiscard]] int HitTestPart(const XInPlaceEditStub& stub, const CPoint& device) const;
    // The turn from the press to the current point about the active note's
    // centre, in whole steps.
    [[nodiscard]] double GetSnappedAngle() const;

    [[nodiscard]] CInPlaceEdit* GetEdit() const noexcept { return m_pEdit.get(); }
    [[nodiscard]] bool IsEditing() const noexcept;
    [[nodiscard]] int GetFeedback() const noexcept { return m_nFeedback; }
    [[nodiscard]] int GetDragKind() const noexcept { return m_nDragKind; }
    [[nodiscard]] bool IsTracking() const noexcept { return m_bTracking; }
    [[nodiscard]] XInPlaceEditStub* GetActiveStub() const noexcept { return m_pActiveStub; }
    [[nodiscard]] XInPlaceEditStub* GetHoverStub() const noexcept { return m_pHoverStub; }
    [[nodiscard]] IUndoableContainer* GetUndoContainer() const noexcept { return m_pUndoContainer; }
    [[nodiscard]] const CRegion2* GetLimits() const noexcept
    {
        return m_limits ? &*m_limits : nullptr;
    }
    void SetAngleStepFunction(AngleStepFunction pfn) noexcept
    {
        m_pfnAngleStep = pfn != nullptr ? pfn : &DefaultAngleStep;
    }

private:
    XInPlaceEditController();

    [[nodiscard]] CPoint2 ToWorld(const CPoint& device) const;
    [[nodiscard]] CPoint ToDevice(const CPoint2& world) const;
    [[nodiscard]] CRect ToDevice(const CRegion2& box) const;
    void Repaint(const CRect& rect, bool bErase) const;
    void UseCursor(HCURSOR hCursor) noexcept;
    void UpdateDragKind();
    // The far corner of the default box of a note pressed at the device
    // point, in device pixels.
    [[nodiscard]] CPoint DefaultBoxCorner(const CPoint& press) const;
    void OpenEdit(HWND hView);
    void CommitDrag(int x, int y);
    // The end of editing: the box's text and place become a command, or the
    // old note goes back unchanged.
    void FinishEditing();
    // Runs the command through the document; false when there is no
    // document to run it (the command is deleted then).
    bool RunCommand(CUndoableCommand* pCommand);
    void DrawFeedbackOutline(I2DRenderer& renderer, const XInPlaceEditStub& stub,
                             const CPoint2& offset, double angle);
    void DrawHandles(I2DRenderer& renderer, const XInPlaceEditStub& stub);
    // Deletes edit boxes that were closed, once their own loop is over.
    void DropClosedEdits() noexcept;

    int m_nFeedback = feedbackNone;
    bool m_bTracking = false;
    CPoint m_ptCurrent;
    CPoint m_ptPress;
    CRect m_rcFeedback;
    std::unique_ptr<CInPlaceEdit> m_pEdit;
    int m_nDragKind = dragNone;
    XInPlaceEditStub* m_pActiveStub = nullptr;
    XInPlaceEditStub* m_pHoverStub = nullptr;
    IUndoableContainer* m_pUndoContainer = nullptr;
    std::unique_ptr<XInPlaceEditCommand> m_pEditCommand;
    std::optional<CRegion2> m_limits;
    AngleStepFunction m_pfnAngleStep = &DefaultAngleStep;
    // A box is closed from within its own message loop; it is deleted once
    // that loop has returned, never inside its own handler.
    std::vector<std::unique_ptr<CInPlaceEdit>> m_closedEdits;
    bool m_bFinishing = false;
    // The cursor of the last mouse move; null for the window's own.
    HCURSOR m_hCursor = nullptr;
};
