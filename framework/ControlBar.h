#pragma once
// CControlBar: a strip along an edge of a frame (tool bar, rebar, status
// bar). The frame's layout (RepositionBars) sends each of its bars
// WM_SIZEPARENT: a visible bar measures itself with CalcDynamicLayout, takes
// that strip off the top, bottom, left or right of the layout rectangle and
// moves itself there. At idle time the frame sends WM_IDLEUPDATECMDUI and the
// bar updates its items (buttons, panes) through CCmdUI against its frame.
//
// The bar keeps its own style bits (CBRS_*) apart from the window style; the
// borders it keeps free around its items are in m_cxLeftBorder ...
// m_cyBottomBorder (along and across the bar), and a CBRS_BORDER_* edge adds
// a drawn edge on that side. Bars only dock at the edges of their frame: they
// do not float.
//
// Commands a bar's children send it that the bar does not handle itself go
// on to its owner, the frame, as they would have gone had the child been the
// frame's own.

#include "framework/Types.h"
#include "framework/Wnd.h"

#include <windows.h>

class CDC;
class CFrameWnd;

// The id of a separator in tool-bar and status-bar id lists; a status bar's
// pane with this id is its message pane.
#ifndef ID_SEPARATOR
#define ID_SEPARATOR 0
#endif

// Bar styles. Which edge the bar sits at:
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
// Edges drawn on these sides:
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
// Tool tips and status-bar help for the items under the mouse:
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_FLOAT_MULTI = 0x0040;
constexpr DWORD CBRS_BORDER_3D = 0x0080;
constexpr DWORD CBRS_HIDE_INPLACE = 0x0008;
// Sizes: dynamic bars wrap their items to the length asked for, fixed ones
// keep the wrapping their items have.
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
constexpr DWORD CBRS_SIZE_FIXED = 0x0002;
constexpr DWORD CBRS_FLOATING = 0x0001;
constexpr DWORD CBRS_GRIPPER = 0x00400000;

constexpr DWORD CBRS_ORIENT_HORZ = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
constexpr DWORD CBRS_ORIENT_VERT = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
constexpr DWORD CBRS_ORIENT_ANY = CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT;
// Every bar-style bit: these are taken out of the window style a bar is
// created with.
constexpr DWORD CBRS_ALL = 0x0040FFFF;

// A bar at an edge, with the edge drawn on its inner side.
constexpr DWORD CBRS_NOALIGN = 0x00000000;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;

// What CalcDynamicLayout is asked for (dwMode):
// stretch across the whole frame rather than keep the bar's own length;
constexpr DWORD LM_STRETCH = 0x01;
// a horizontal (else vertical) bar;
constexpr DWORD LM_HORZ = 0x02;
// the width the bar had when it was last committed;
constexpr DWORD LM_MRUWIDTH = 0x04;
// docked at a horizontal / vertical edge of the frame;
constexpr DWORD LM_HORZDOCK = 0x08;
constexpr DWORD LM_VERTDOCK = 0x10;
// nLength is a height (else a width);
constexpr DWORD LM_LENGTHY = 0x20;
// the result is the bar's new layout, not only a question.
constexpr DWORD LM_COMMIT = 0x40;

class CControlBar : public CWnd
{
    DECLARE_DYNAMIC(CControlBar)

public:
    ~CControlBar() override = default;

    // The bar's CBRS_* style. Setting it keeps the drawn edges in step
    // (the non-client area is recomputed).
    [[nodiscard]] DWORD GetBarStyle() const noexcept { return m_dwStyle; }
    virtual void SetBarStyle(DWORD dwStyle);

    // The space kept free around the bar's items, in the bar's own terms:
    // left and right along it, top and bottom across it.
    void SetBorders(int cxLeft = 0, int cyTop = 0, int cxRight = 0, int cyBottom = 0);
    void SetBorders(LPCRECT lpBorders);
    [[nodiscard]] CRect GetBorders() const;

    // The number of items (buttons, panes, bands).
    [[nodiscard]] virtual int GetCount() const;

    // The edges the bar may sit at (CBRS_ALIGN_*). Bars stay where their
    // style puts them: this only records the permission.
    void EnableDocking(DWORD dwDockStyle);
    [[nodiscard]] BOOL IsFloating() const noexcept { return FALSE; }
    // TRUE while the bar's window has the visible style (whether or not its
    // frame is shown yet).
    [[nodiscard]] BOOL IsVisible() const;
    // The frame the bar belongs to.
    [[nodiscard]] CFrameWnd* GetDockingFrame() const;

    // The bar's size when docked: bStretch asks for the whole length of
    // the edge (32767), bHorz for a horizontal bar. The base has no items:
    // its size is its borders.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // The bar's size for the question in dwMode (LM_*); nLength is the
    // length asked for, or -1. The base answers with CalcFixedLayout.
    virtual CSize CalcDynamicLayout(int nLength, DWORD dwMode);

    // Updates the bar's items against pTarget (the frame, which routes the
    // questions on); with bDisableIfNoHndler an item whose command nobody
    // handles is disabled.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;

    // Deflates rect (the bar's window rectangle) to the area of its items:
    // the drawn edges and the borders, across and along as bHorz says.
    virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const;
    // Draws the edges that the bar style asks for around rect (window
    // coordinates) and deflates rect to inside them.
    virtual void DrawBorders(CDC* pDC, CRect& rect);

    // Bar style (CBRS_*).
    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;
    int m_cxLeftBorder = 6;
    int m_cxRightBorder = 6;
    int m_cyTopBorder = 1;
    int m_cyBottomBorder = 1;
    // The number of items, kept by the derived bars whose control does not
    // know it.
    int m_nCount = 0;

protected:
    CControlBar() noexcept = default;

    // Commands of the bar's children that the bar's own tables leave go to
    // its owner. (Notifications are left to the control's own procedure,
    // which answers its tool tips and passes the rest to its parent.)
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    // WM_SIZEPARENT: takes the bar's strip of the layout rectangle.
    LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    // WM_IDLEUPDATECMDUI: OnUpdateCmdUI against the owner frame while the
    // bar is visible.
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    // The drawn edges and the borders are the bar's non-client area, so
    // that the control inside paints only its items.
    LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam);
    void OnNcPaint();
    // The edges are drawn in the button face colour of the frame.
    BOOL OnEraseBkgnd(CDC* pDC);

    // The edge of a CBRS_BORDER_* side.
    [[nodiscard]] static int EdgeWidth() noexcept;
    // Whether the bar lies along a horizontal edge: its alignment, or for a
    // bar without one, the orientation of its window.
    [[nodiscard]] BOOL IsHorzBar() const;
    // Asks the bar's frame for a new layout, now.
    void RecalcFrameLayout() const;
};
