/*
 * Declares a typed front for a tree view window: callers hold HTREEITEM handles and pass them
 * back, and the class adds no data member of its own to CWnd. The usual order is Create,
 * SetImageList if items carry images, InsertItem, then the navigation, item and check calls. The
 * check calls count on TVS_CHECKBOXES being in the window style.
 */
#pragma once
// CTreeCtrl: the common control's tree view, with the check boxes of
// TVS_CHECKBOXES.

#include "framework/String.h"
#include "framework/Wnd.h"

#include <windows.h>

#include <commctrl.h>

class CTreeCtrl : public CWnd
{
    DECLARE_DYNAMIC(CTreeCtrl)

public:
    CTreeCtrl() noexcept = default;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Each answers the new item, null on failure.
    HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsertStruct);
    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage,
                         HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    // nMask names which of the arguments apply; the shorter overloads set it for the caller.
    HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                         UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();

    [[nodiscard]] HTREEITEM GetRootItem() const;
    [[nodiscard]] HTREEITEM GetChildItem(HTREEITEM hItem) const;
    [[nodiscard]] HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    [[nodiscard]] HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
    [[nodiscard]] HTREEITEM GetParentItem(HTREEITEM hItem) const;
    // nCode is a TVGN_ relation; the named navigation methods are this call with the code fixed.
    [[nodiscard]] HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
    [[nodiscard]] HTREEITEM GetSelectedItem() const;
    [[nodiscard]] BOOL ItemHasChildren(HTREEITEM hItem) const;
    [[nodiscard]] UINT GetCount() const;
    BOOL SelectItem(HTREEITEM hItem);
    // nCode is a TVE_ action such as TVE_EXPAND, TVE_COLLAPSE or TVE_TOGGLE.
    BOOL Expand(HTREEITEM hItem, UINT nCode);
    BOOL EnsureVisible(HTREEITEM hItem);
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    // The result is in client coordinates; bTextOnly limits it to the label instead of the whole
    // row.
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;

    BOOL GetItem(TVITEM* pItem) const;
    BOOL SetItem(TVITEM* pItem);
    [[nodiscard]] CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
    // One pointer-sized value per item for the caller's use; the control does not free what it
    // points to.
    [[nodiscard]] DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    [[nodiscard]] UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
    // The check box of a tree with TVS_CHECKBOXES.
    [[nodiscard]] BOOL GetCheck(HTREEITEM hItem) const;
    BOOL SetCheck(HTREEITEM hItem, BOOL fCheck = TRUE);
    // nImageList: TVSIL_NORMAL or TVSIL_STATE; answers the previous list.
    HIMAGELIST SetImageList(HIMAGELIST hImageList, int nImageList);
    [[nodiscard]] HIMAGELIST GetImageList(int nImageList) const;
};
