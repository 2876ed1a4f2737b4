#pragma once
// CPrntDlg: the program's print dialog, the system's print dialog with a
// template (dialog 42) that adds a tree of printable sections with check
// boxes: "All" over "3D View", "Parts Order List" (when there is a bill of
// materials) and "Overall Layout". When the dialog closes, every ticked
// section becomes a print view in the dialog's list, which the print driver
// view paginates. One print dialog exists per process.
//
// CPrintElement and its kinds are the tree's items while the dialog is open.

#include "framework/DeepDelList.h"
#include "framework/PrintDialog.h"
#include "framework/String.h"
#include "framework/TreeCtrl.h"
#include "print/IPrintView.h"
#include "print/PrintSectionSource.h"

#include <windows.h>

#include <commctrl.h>

#include <memory>

class CPrntDlg;

class CPrintElement
{
public:
    // Inserts its item as the last child of hParent (the root for null),
    // with its title and itself as the item's data, expanded, and its check
    // box as bChecked.
    CPrintElement(UINT nTitleID, CTreeCtrl* pTree, HTREEITEM hParent, bool bChecked);
    virtual ~CPrintElement() = default;
    CPrintElement(const CPrintElement&) = delete;
    CPrintElement& operator=(const CPrintElement&) = delete;

    // Appends this element's section to the list; the base does nothing.
    virtual void CreateSection(CDeepDelList<IPrintView*>& list);
    // Each child's CollectAll, then CollectIfChecked of this element.
    virtual void CollectAll(CDeepDelList<IPrintView*>& list);
    virtual void CollectIfChecked(CDeepDelList<IPrintView*>& list);
    // When the item's check box changed since last seen, every child takes
    // its state; then each child does the same.
    void SyncChecks();

    [[nodiscard]] HTREEITEM GetItem() const noexcept { return m_hItem; }
    [[nodiscard]] const CString& GetTitle() const noexcept { return m_strTitle; }
    // The element of an item of the tree.
    [[nodiscard]] static CPrintElement* FromItem(CTreeCtrl* pTree, HTREEITEM hItem);

protected:
    CString m_strTitle;
    CTreeCtrl* m_pTree = nullptr;
    HTREEITEM m_hItem = nullptr;
    bool m_bChecked = false;
};

// A section of one kind, made by the print dialog's section source.
class CPrintSectionElement : public CPrintElement
{
public:
    CPrintSectionElement(EPrintSection section, UINT nTitleID, CTreeCtrl* pTree, HTREEITEM hParent,
                         IPrintSectionSource* pSource);
    void CreateSection(CDeepDelList<IPrintView*>& list) override;

private:
    EPrintSection m_section;
    IPrintSectionSource* m_pSource;
};

class CPrint3DElement : public CPrintSectionElement
{
public:
    CPrint3DElement(CTreeCtrl* pTree, HTREEITEM hParent, IPrintSectionSource* pSource);
};

class CPrintBOMElement : public CPrintSectionElement
{
public:
    CPrintBOMElement(CTreeCtrl* pTree, HTREEITEM hParent, IPrintSectionSource* pSource);
};

class CPrint2DElement : public CPrintSectionElement
{
public:
    CPrint2DElement(CTreeCtrl* pTree, HTREEITEM hParent, IPrintSectionSource* pSource);
};

// The root, "All"; it makes its children. Each element goes with its item.
class CPrintAllElement : public CPrintElement
{
public:
    CPrintAllElement(CTreeCtrl* pTree, IPrintSectionSource* pSource);
};

class CPrntDlg : public CPrintDialog
{
public:
    static constexpr UINT kTemplateID = 42;
    static constexpr UINT kTreeID = 126;

    // The owner is the main window of the moment.
    CPrntDlg();
    ~CPrntDlg() override;

    [[nodiscard]] static CPrntDlg& GetInstance();
    // Ends the one print dialog (the program does at exit).
    static void DestroyInstance();

    // Where the sections come from; the dialog does not own it.
    void SetSectionSource(IPrintSectionSource* pSource) noexcept { m_pSource = pSource; }
    [[nodiscard]] IPrintSectionSource* GetSectionSource() const noexcept { return m_pSource; }

    // Empties the list; with bAll it then holds every available section:
    // the 3D view, the parts order list (with a bill of materials) and the
    // overall layout.
    void CreatePrintViews(bool bAll);
    [[nodiscard]] CDeepDelList<IPrintView*>& GetPrintViews() noexcept { return m_printViews; }
    [[nodiscard]] CTreeCtrl& GetTree() noexcept { return m_tree; }

    BOOL OnInitDialog() override;

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    LRESULT OnSyncChecks(WPARAM wParam, LPARAM lParam);
    LRESULT OnBuildTree(WPARAM wParam, LPARAM lParam);
    void OnTreeClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeDeleteItem(NMHDR* pNMHDR, LRESULT* pResult);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnDestroy();

private:
    CTreeCtrl m_tree;
    CDeepDelList<IPrintView*> m_printViews;
    CPrintAllElement* m_pRoot = nullptr;
    IPrintSectionSource* m_pSource = nullptr;
};
