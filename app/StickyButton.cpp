/*
 * Turns the press and release of a navigation button into the start and stop of a movement in the
 * 3D view. The press picks the movement from m_nDirection; the release ends whichever one runs, so
 * nothing is remembered between the two handlers.
 */
#include "app/StickyButton.h"

#include "app/MainFrame.h"
#include "app/OfficeView.h"

IMPLEMENT_DYNAMIC(CStickyButton, CBitmapButton)

CStickyButton::CStickyButton(int nDirection) noexcept : m_nDirection(nDirection) {}

const CMessageMap* CStickyButton::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_LBUTTONDOWN, &CStickyButton::OnLButtonDown>(),
        CMsgEntry::On<WM_LBUTTONUP, &CStickyButton::OnLButtonUp>(),
    };
    static const CMessageMap map{CBitmapButton::GetMessageMap(), entries};
    return &map;
}

void CStickyButton::OnLButtonDown(UINT, CPoint)
{
    // The button presses itself and takes the capture first.
    Default();
    C3DOfficeView* pView = GetMain3DView();
    // This check comes after Default(), so a disabled button, or one without a 3D view, still gets
    // the base class's press handling.
    if (!m_bEnabled || pView == nullptr)
        return;
    // The 3D view numbers its held steps 1 to 4 in the buttons' order.
    switch (m_nDirection)
    {
    case directionUp:
        pView->StartStepNavigation(1);
        break;
    case directionDown:
        pView->StartStepNavigation(2);
        break;
    case directionLeft:
        pView->StartStepNavigation(3);
        break;
    case directionRight:
        pView->StartStepNavigation(4);
        break;
    case directionZoomIn:
        pView->StartZoomIn();
        break;
    case directionZoomOut:
        pView->StartZoomOut();
        break;
    // An unlisted direction starts no movement.
    default:
        break;
    }
}

void CStickyButton::OnLButtonUp(UINT, CPoint)
{
    // The movement stops before Default() lets the base class finish the release.
    if (C3DOfficeView* pView = GetMain3DView(); m_bEnabled && pView != nullptr)
        pView->StopNavigation();
    Default();
}
