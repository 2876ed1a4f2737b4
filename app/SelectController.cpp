/*
 * Turns the end of a mouse drag into a selection on the plan view's layout. The release point is
 * compared with the press point in m_ptDown, the bridge converts device points to world points,
 * and the layout then selects by point or by rectangle. The base class handles the release last,
 * after the drag state has been read.
 */
#include "app/SelectController.h"

#include "app/PlanView.h"
#include "foundation/Point2.h"
#include "foundation/Region.h"
#include "kstIO/Wksurf.h"

#include <algorithm>
#include <cstdlib>

XKSTSelectController::~XKSTSelectController() = default;

CWksurf* XKSTSelectController::GetWorkSurface() const
{
    if (m_pBridge == nullptr)
        return nullptr;
    auto* pView = dynamic_cast<C2DView*>(m_pBridge->GetBridgeWindow());
    return pView != nullptr ? pView->GetWorkSurface() : nullptr;
}

void XKSTSelectController::OnLButtonUp(UINT nFlags, int x, int y)
{
    HWND hWnd = ViewWindow();
    if (hWnd == nullptr)
        return;
    if (m_bDragging)
    {
        CWksurf* pLayout = GetWorkSurface();
        const int dx = std::abs(x - static_cast<int>(m_ptDown.x));
        const int dy = std::abs(y - static_cast<int>(m_ptDown.y));
        // One short axis is enough for a pick: a move of 200 by 3 pixels selects at the release
        // point, while 5 by 5 already makes a band.
        if (pLayout != nullptr && (dx < kPickDistance || dy < kPickDistance))
        {
            CPoint device(x, y);
            CPoint2 world;
            m_pBridge->ConvertPoint(ConvertDirection::DeviceToWorld, device, world);
            pLayout->SelectByPick(world);
        }
        else if (pLayout != nullptr)
        {
            CPoint low(std::min<int>(x, m_ptDown.x), std::min<int>(y, m_ptDown.y));
            CPoint high(std::max<int>(x, m_ptDown.x), std::max<int>(y, m_ptDown.y));
            CPoint2 a;
            CPoint2 b;
            m_pBridge->ConvertPoint(ConvertDirection::DeviceToWorld, low, a);
            m_pBridge->ConvertPoint(ConvertDirection::DeviceToWorld, high, b);
            // Sorted again after the conversion, since world axes may run opposite to device axes;
            // each range takes its larger value first.
            const CRegion2 box{CRange(std::max(a.x, b.x), std::min(a.x, b.x)),
                               CRange(std::max(a.y, b.y), std::min(a.y, b.y))};
            pLayout->SelectByRect(box);
        }
        ::InvalidateRect(hWnd, nullptr, FALSE);
    }
    IDragRectController<CController>::OnLButtonUp(nFlags, x, y);
}

XKSTSelectController* CreateSelectController()
{
    static XKSTSelectController instance;
    return &instance;
}
