/*
 * Gives controllers two shared services: drawing the corner markers of a selection box, and
 * handing input down a chain of child controllers. DrawSelectionBox creates the meshes on first
 * use, sets matrix and colour, and calls DrawCornerMarker for each corner. The input handlers here
 * do no work of their own; a subclass that overrides one must call the base version if its child
 * is still to receive the input.
 */
#include "app/Controller.h"

#include "foundation/Matrix.h"
#include "foundation/Point3.h"
#include "foundation/Region.h"
#include "render/IMesh.h"
#include "render/IRenderer.h"

#include <algorithm>

namespace
{
// A ball's radius and the arms' thickness, in world units.
constexpr double kMarkerRadius = 0.25;
constexpr int kMeshSlices = 11;
constexpr double kLongestArm = 1.0;
} // namespace

CController::CController() = default;

// Defined here because deleting the meshes needs the full IMesh type, which the header only
// declares. The child controller is not deleted.
CController::~CController() = default;

void CController::DrawCornerMarker(IRenderer& renderer, const CPoint3& corner, const CPoint3& arm)
{
    // Uses the meshes as they are, so DrawSelectionBox must have created them before.
    renderer.DrawMeshAt(corner, m_sphereMesh.get());
    const CPoint3 ends[] = {
        corner + CPoint3(arm.x, 0.0, 0.0),
        corner + CPoint3(0.0, arm.y, 0.0),
        corner + CPoint3(0.0, 0.0, arm.z),
    };
    for (const CPoint3& end : ends)
    {
        renderer.DrawMeshBetween(corner, end, m_cylinderMesh.get());
        renderer.DrawMeshAt(end, m_sphereMesh.get());
    }
}

void CController::DrawSelectionBox(IRenderer& renderer, const CRegion3& box, const CMatrix& matrix,
                                   COLORREF color)
{
    // An empty box's extents are infinite; there are no corners to mark.
    if (box.IsEmpty())
        return;
    // Paired with PopMatrix at the end, so the box's matrix does not affect what is drawn later.
    renderer.PushMatrix();
    renderer.MultMatrix(matrix);
    renderer.SetMaterial(nullptr);
    renderer.SetColorRef(color, 1.0f);

    // A box of 3 by 0.4 by 2 gets arms of 1, 0.4 and 1: a short side limits its arm to the side's
    // own length.
    const double dx = std::min(box.x.largest - box.x.smallest, kLongestArm);
    const double dy = std::min(box.y.largest - box.y.smallest, kLongestArm);
    const double dz = std::min(box.z.largest - box.z.smallest, kLongestArm);
    if (!m_sphereMesh)
        m_sphereMesh.reset(renderer.CreateSphereMesh(kMarkerRadius, kMeshSlices, kMeshSlices));
    if (!m_cylinderMesh)
        m_cylinderMesh.reset(
            renderer.CreateCylinderMesh(std::min({dx, dy, dz}), kMarkerRadius, kMeshSlices, 1));

    for (const double x : {box.x.largest, box.x.smallest})
    {
        for (const double y : {box.y.largest, box.y.smallest})
        {
            for (const double z : {box.z.largest, box.z.smallest})
            {
                // The exact comparison works because x, y and z are copies of the bounds. With x
                // from 2 to 5, the arm at 5 is -1 and ends at 4, the one at 2 is +1 and ends at 3.
                const CPoint3 arm(x == box.x.largest ? -dx : dx, y == box.y.largest ? -dy : dy,
                                  z == box.z.largest ? -dz : dz);
                DrawCornerMarker(renderer, CPoint3(x, y, z), arm);
            }
        }
    }
    renderer.PopMatrix();
}

// The call is virtual, so a child that keeps this base version passes the click on to its own
// child in turn.
void CController::OnLButtonDown(UINT nFlags, int x, int y)
{
    if (m_pChildController)
        m_pChildController->OnLButtonDown(nFlags, x, y);
}

void CController::OnLButtonDblClk(UINT nFlags, int x, int y)
{
    if (m_pChildController)
        m_pChildController->OnLButtonDblClk(nFlags, x, y);
}

void CController::OnLButtonUp(UINT nFlags, int x, int y)
{
    if (m_pChildController)
        m_pChildController->OnLButtonUp(nFlags, x, y);
}

void CController::OnRButtonDown(UINT nFlags, int x, int y)
{
    if (m_pChildController)
        m_pChildController->OnRButtonDown(nFlags, x, y);
}

void CController::OnRButtonDblClk(UINT nFlags, int x, int y)
{
    if (m_pChildController)
        m_pChildController->OnRButtonDblClk(nFlags, x, y);
}

void CController::OnRButtonUp(UINT nFlags, int x, int y)
{
    if (m_pChildController)
        m_pChildController->OnRButtonUp(nFlags, x, y);
}

void CController::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_pChildController)
        m_pChildController->OnKeyDown(nChar, nRepCnt, nFlags);
}

void CController::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_pChildController)
        m_pChildController->OnKeyUp(nChar, nRepCnt, nFlags);
}

void CController::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_pChildController)
        m_pChildController->OnChar(nChar, nRepCnt, nFlags);
}

void CController::OnMouseMove(UINT nFlags, int x, int y)
{
    if (m_pChildController)
        m_pChildController->OnMouseMove(nFlags, x, y);
}

void CController::OnMButtonUp(UINT nFlags, int x, int y)
{
    if (m_pChildController)
        m_pChildController->OnMButtonUp(nFlags, x, y);
}

void CController::OnMButtonDown(UINT nFlags, int x, int y)
{
    if (m_pChildController)
        m_pChildController->OnMButtonDown(nFlags, x, y);
}

void CController::OnMButtonDblClk(UINT nFlags, int x, int y)
{
    if (m_pChildController)
        m_pChildController->OnMButtonDblClk(nFlags, x, y);
}

// Last of the forwarded inputs. Focus, cursor, wheel, WM_NOTIFY and controller messages have
// defaults in the header that do not consult the child.
void CController::OnSysCommand(UINT nID, LPARAM lParam)
{
    if (m_pChildController)
        m_pChildController->OnSysCommand(nID, lParam);
}
