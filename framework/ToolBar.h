#pragma once
// CToolBar: a control bar over the system's tool-bar control. Its buttons
// come from a tool-bar resource (ids, image size, and a bitmap of the same
// id), or from SetButtons with a bitmap or an image list given in code. At
// idle time each button is enabled and checked through CCmdUI against the
// frame. The bar's size and the wrapping of its buttons into rows are
// computed here, not left to the control, so that the frame's layout knows
// them beforehand; derived bars may compute them differently (CalcLayout,
// CalcSize, WrapToolBar, SizeToolBar and GetButtonSize are virtual).
//
// With CBRS_TOOLTIPS a button's tip is the part after '\n' of the string
// resource with the button's id; with CBRS_FLYBY the frame's message bar
// shows the part before it while the mouse is over the button.

#include "framework/ControlBar.h"
#include "framework/Handles.h"
#include "framework/String.h"
#include "framework/ToolBarCtrl.h"

#include <windows.h>

#include <commctrl.h>

#include <vector>

// A button's style and state as one value: the control's style in the low
// word, its state in the high word with the enabled bit turned round, so
// that 0 is a plain, enabled button.
constexpr UINT TBBS_BUTTON = MAKELONG(TBSTYLE_BUTTON, 0);
constexpr UINT TBBS_SEPARATOR = MAKELONG(TBSTYLE_SEP, 0);
constexpr UINT TBBS_CHECKBOX = MAKELONG(TBSTYLE_CHECK, 0);
constexpr UINT TBBS_GROUP = MAKELONG(TBSTYLE_GROUP, 0);
constexpr UINT TBBS_CHECKGROUP = MAKELONG(TBSTYLE_CHECKGROUP, 0);
constexpr UINT TBBS_DROPDOWN = MAKELONG(TBSTYLE_DROPDOWN, 0);
constexpr UINT TBBS_AUTOSIZE = MAKELONG(TBSTYLE_AUTOSIZE, 0);
constexpr UINT TBBS_NOPREFIX = MAKELONG(TBSTYLE_NOPREFIX, 0);
constexpr UINT TBBS_CHECKED = MAKELONG(0, TBSTATE_CHECKED);
constexpr UINT TBBS_PRESSED = MAKELONG(0, TBSTATE_PRESSED);
constexpr UINT TBBS_DISABLED = MAKELONG(0, TBSTATE_ENABLED);
constexpr UINT TBBS_INDETERMINATE = MAKELONG(0, TBSTATE_INDETERMINATE);
constexpr UINT TBBS_HIDDEN = MAKELONG(0, TBSTATE_HIDDEN);
constexpr UINT TBBS_WRAPPED = MAKELONG(0, TBSTATE_WRAP);

namespace kst::detail
{
// A tool-bar resource: the size of the images and the button ids (0 for a
// separator).
struct ToolBarResource
{
    CSize sizeImage;
    std::vector<UINT> ids;
};
// Reads the resource in either stored form: Microsoft's resource compiler
// writes a version (1) and 16-bit fields, the GNU one 32-bit fields without a
// version. False for data that is neither, or has no image size.
[[nodiscard]] bool ParseToolBarResource(const BYTE* pBytes, DWORD cbSize,
                                        ToolBarResource& resource);
} // namespace kst::detail

class CToolBar : public CControlBar
{
    DECLARE_DYNAMIC(CToolBar)

public:
    CToolBar() noexcept;
    ~CToolBar() override;

    using CWnd::Create;
    // A tool bar of raised buttons, with the borders the bar has (left and
    // right 6, top and bottom 1 unless set otherwise).
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                        UINT nID = AFX_IDW_TOOLBAR);
    // dwCtrlStyle: the control's TBSTYLE_*; dwStyle: window and bar styles;
    // rcBorders: the bar's borders.
    virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                          DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                          CRect rcBorders = CRect(0, 0, 0, 0), UINT nID = AFX_IDW_TOOLBAR);

    // The size of every button and of the image on it. Call before the
    // images are added, as the control cuts its bitmap into images of this
    // size.
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    // Makes the bar cyHeight tall by sharing out the room around the
    // buttons between the top and bottom borders.
    void SetHeight(int cyHeight);

    // A tool-bar resource: its button ids (0 for a separator) and image
    // size, and the bitmap of the same name with the images. FALSE when
    // either is missing or malformed.
    BOOL LoadToolBar(LPCTSTR lpszResourceName);
    BOOL LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCE(nIDResource)); }
    // A bitmap resource of images side by side, its standard grays mapped to
    // the system's button colours.
    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCE(nIDResource)); }
    // Takes ownership of a bitmap of images side by side, each of the image
    // size, and makes them the buttons' images (in place of those a previous
    // bitmap gave).
    BOOL SetBitmap(HBITMAP hbmImageWell);
    // Replaces the buttons: one per id, ID_SEPARATOR making a separator, the
    // others taking the images in turn. A null array makes nIDCount empty
    // separators for SetButtonInfo to fill in.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);

    // The index of the button with the command, or -1.
    [[nodiscard]] int CommandToIndex(UINT nIDFind) const;
    [[nodiscard]] UINT GetItemID(int nIndex) const;
    // The button's rectangle in the bar's client coordinates; empty for a
    // hidden button or a bad index.
    virtual void GetItemRect(int nIndex, LPRECT lpRect) const;
    // TBBS_* style and state of the button. TBBS_WRAPPED ends a row: the
    // layout sets it unless the bar has CBRS_SIZE_FIXED, where it is the
    // caller's.
    [[nodiscard]] UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    // iImage is the image index of a button, the width of a separator. The
    // button keeps its place in the rows (TBBS_WRAPPED is left as it is).
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    BOOL SetButtonText(int nIndex, LPCTSTR lpszText);
    [[nodiscard]] CString GetButtonText(int nIndex) const;

    [[nodiscard]] CToolBarCtrl& GetToolBarCtrl() const noexcept { return m_toolBarCtrl; }
    // The control's buttons, however they were added.
    [[nodiscard]] int GetCount() const override;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    // The bar's size for dwMode (LM_*) and nLength (-1: none), borders
    // included. Unless the bar has CBRS_SIZE_FIXED the buttons are wrapped
    // for the question first; with LM_COMMIT (and always for a docked,
    // fixed layout) the wrapping becomes the control's.
    virtual CSize CalcLayout(DWORD dwMode, int nLength = -1);
    // The size the buttons in pData take, wrapped as their TBSTATE_WRAP
    // says, without the bar's borders.
    virtual CSize CalcSize(TBBUTTON* pData, int nCount);
    // Sets TBSTATE_WRAP where a row of at most nWidth has to end, at the
    // last separator of the row where there is one; answers the rows.
    virtual int WrapToolBar(TBBUTTON* pData, int nCount, int nWidth);
    // Wraps the buttons to nLength: the narrowest layout no wider than
    // nLength with as few rows as that width allows, or with bVert the
    // narrowest layout no taller than nLength.
    virtual void SizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert = FALSE);
    // How far button nIndex of the layout in pData reaches: cx along its row,
    // cy the height of its row; a separator that ends a row takes no width
    // and cy is then the gap it leaves below the row.
    virtual CSize GetButtonSize(TBBUTTON* pData, int nIndex);

    // The control's own button records: fsState as the control keeps it
    // (TBSTATE_ENABLED set for an enabled button).
    void GetButton(int nIndex, TBBUTTON* pButton) const;
    // Gives button nIndex the record, touching the control only where it
    // differs; a new command or style replaces the button.
    void SetButton(int nIndex, const TBBUTTON* pButton);
    [[nodiscard]] std::vector<TBBUTTON> GetButtons() const;

    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    // The tip of a button from its string resource.
    void OnToolTipText(NMHDR* pNMHDR, LRESULT* pResult);
    // Fly-by help: the owner's message bar describes the hot button.
    BOOL OnHotItemChange(NMHDR* pNMHDR, LRESULT* pResult);

    CSize m_sizeButton{23, 22};
    CSize m_sizeImage{16, 15};
    // The width of the last committed dynamic layout.
    int m_nMRUWidth = 32767;
    // The images the control was given through SetBitmap; the control
    // copies them, and a replacement names the old bitmap.
    kst::UniqueGdiObject<HBITMAP> m_hbmImageWell;

private:
    // Brings the control's button and image sizes in line with ours.
    void ApplySizes();

    mutable CToolBarCtrl m_toolBarCtrl{m_hWnd};
};
