/*
 * Adds a tree of check boxes to the system print dialog and turns the ticked items into print
 * sections. Initialisation posts a message that builds the tree, and a click posts another that
 * carries a changed tick down to the children. While the window is being destroyed the tree's
 * items are deleted, and each deletion notice appends the section of a ticked element to the list
 * before freeing the element. The list belongs to the dialog object, so it outlives the window;
 * CreatePrintViews fills the same list without a tree.
 */
#include "print/PrntDlg.h"

#include "framework/MessageMap.h"
#include "framework/WinApp.h"
#include "resources/PrintIds.h"

namespace
{

// Posted by a click in the tree, which has toggled the check box by the time
// it arrives; and posted by the dialog's initialisation to build the tree.
constexpr UINT WM_SYNC_CHECKS = WM_APP;
constexpr UINT WM_BUILD_TREE = WM_APP + 1;

std::unique_ptr<CPrntDlg>& Instance()
{
    static std::unique_ptr<CPrntDlg> s_instance;
    return s_instance;
}

CString LoadText(UINT nID)
{
    CString text;
    (void)text.LoadString(nID);
    return text;
}

// A null source counts as not current, so the section's box starts unticked.
bool IsCurrent(IPrintSectionSource* pSource, EPrintSection section)
{
    return pSource != nullptr && pSource->IsCurrent(section);
}

} // namespace

// Elements -------------------------------------------------------------------

CPrintElement::CPrintElement(UINT nTitleID, CTreeCtrl* pTree, HTREEITEM hParent, bool bChecked)
    : m_strTitle(LoadText(nTitleID)), m_pTree(pTree), m_bChecked(bChecked)
{
    // Without a tree window m_hItem stays null, which SyncChecks and CollectIfChecked take as
    // nothing to do.
    if (m_pTree == nullptr || m_pTree->GetSafeHwnd() == nullptr)
        return;
    // The item's data is this object's address as a CPrintElement, the type that FromItem and
    // OnTreeDeleteItem cast it back to.
    m_hItem = m_pTree->InsertItem(TVIF_TEXT | TVIF_PARAM | TVIF_STATE, m_strTitle, 0, 0,
                                  TVIS_EXPANDED, TVIS_EXPANDED, reinterpret_cast<LPARAM>(this),
                                  hParent != nullptr ? hParent : TVI_ROOT, TVI_LAST);
    if (m_hItem != nullptr)
        m_pTree->SetCheck(m_hItem, bChecked ? TRUE : FALSE);
}

CPrintElement* CPrintElement::FromItem(CTreeCtrl* pTree, HTREEITEM hItem)
{
    if (pTree == nullptr || hItem == nullptr)
        return nullptr;
    return reinterpret_cast<CPrintElement*>(pTree->GetItemData(hItem));
}

// The root keeps this empty version, so a ticked "All" adds no section of its own; its children
// supply them.
void CPrintElement::CreateSection(CDeepDelList<IPrintView*>&) {}

void CPrintElement::CollectAll(CDeepDelList<IPrintView*>& list)
{
    for (HTREEITEM hChild = m_pTree->GetChildItem(m_hItem); hChild != nullptr;
         hChild = m_pTree->GetNextSiblingItem(hChild))
    {
        if (CPrintElement* pChild = FromItem(m_pTree, hChild); pChild != nullptr)
            pChild->CollectAll(list);
    }
    CollectIfChecked(list);
}

void CPrintElement::CollectIfChecked(CDeepDelList<IPrintView*>& list)
{
    // The tick is read from the tree and not from m_bChecked, so a click whose sync message is
    // still waiting already counts for this item.
    if (m_hItem != nullptr && m_pTree->GetCheck(m_hItem))
        CreateSection(list);
}

// m_bChecked holds the state seen last. When "All" goes from unticked to ticked, the states differ
// and every child is ticked. When one child is then unticked, "All" has not changed, so its other
// children keep their ticks and "All" stays ticked.
void CPrintElement::SyncChecks()
{
    if (m_hItem == nullptr)
        return;
    const bool bChecked = m_pTree->GetCheck(m_hItem) != FALSE;
    for (HTREEITEM hChild = m_pTree->GetChildItem(m_hItem); hChild != nullptr;
         hChild = m_pTree->GetNextSiblingItem(hChild))
    {
        if (bChecked != m_bChecked)
            m_pTree->SetCheck(hChild, bChecked ? TRUE : FALSE);
        // The recursion follows SetCheck, so a child sees its new state and hands it on in the
        // same pass.
        if (CPrintElement* pChild = FromItem(m_pTree, hChild); pChild != nullptr)
            pChild->SyncChecks();
    }
    // Stored only after the loop, because each child's turn compares with the old value.
    m_bChecked = bChecked;
}

CPrintSectionElement::CPrintSectionElement(EPrintSection section, UINT nTitleID, CTreeCtrl* pTree,
                                           HTREEITEM hParent, IPrintSectionSource* pSource)
    : CPrintElement(nTitleID, pTree, hParent, IsCurrent(pSource, section)), m_section(section),
      m_pSource(pSource)
{
}

void CPrintSectionElement::CreateSection(CDeepDelList<IPrintView*>& list)
{
    if (m_pSource == nullptr)
        return;
    // The source may return null, which adds nothing; otherwise the list takes over the pointer
    // that release gives up.
    if (std::unique_ptr<IPrintView> pSection = m_pSource->CreateSection(m_section))
        list.AddTail(pSection.release());
}

CPrint3DElement::CPrint3DElement(CTreeCtrl* pTree, HTREEITEM hParent, IPrintSectionSource* pSource)
    : CPrintSectionElement(EPrintSection::view3D, IDS_PRINT_3D_VIEW, pTree, hParent, pSource)
{
}

CPrintBOMElement::CPrintBOMElement(CTreeCtrl* pTree, HTREEITEM hParent,
                                   IPrintSectionSource* pSource)
    : CPrintSectionElement(EPrintSection::partsOrder, IDS_PRINT_PARTS_ORDER, pTree, hParent,
                           pSource)
{
}

CPrint2DElement::CPrint2DElement(CTreeCtrl* pTree, HTREEITEM hParent, IPrintSectionSource* pSource)
    : CPrintSectionElement(EPrintSection::layout2D, IDS_PRINT_LAYOUT, pTree, hParent, pSource)
{
}

// The root starts unticked with m_bChecked false, so the first SyncChecks leaves alone the ticks
// its children got from the source, unless "All" itself was clicked.
CPrintAllElement::CPrintAllElement(CTreeCtrl* pTree, IPrintSectionSource* pSource)
    : CPrintElement(IDS_PRINT_ALL, pTree, nullptr, false)
{
    // The elements go with their items (TVN_DELETEITEM), not with the root.
    new CPrint3DElement(pTree, m_hItem, pSource);
    if (pSource != nullptr && pSource->IsAvailable(EPrintSection::partsOrder))
        new CPrintBOMElement(pTree, m_hItem, pSource);
    new CPrint2DElement(pTree, m_hItem, pSource);
    // Expanding comes after the children are inserted, as an item without children has nothing to
    // open.
    if (m_hItem != nullptr)
        (void)pTree->Expand(m_hItem, TVE_EXPAND);
}

// Dialog ---------------------------------------------------------------------

CPrntDlg::CPrntDlg()
    : CPrintDialog(FALSE,
                   PD_NOSELECTION | PD_NOPAGENUMS | PD_ENABLEPRINTTEMPLATE | PD_USEDEVMODECOPIES |
                       PD_HIDEPRINTTOFILE,
                   AfxGetMainWnd())
{
    // PD_ENABLEPRINTTEMPLATE makes the system read this field; the resource number travels in it
    // in pointer form.
    m_pd.lpPrintTemplateName = MAKEINTRESOURCEA(kTemplateID);
}

CPrntDlg::~CPrntDlg()
{
    // A device context still in m_pd is deleted here, so code that takes it over must clear the
    // field first.
    if (m_pd.hDC != nullptr)
    {
        ::DeleteDC(m_pd.hDC);
        m_pd.hDC = nullptr;
    }
}

CPrntDlg& CPrntDlg::GetInstance()
{
    std::unique_ptr<CPrntDlg>& instance = Instance();
    // The pointer is also empty after DestroyInstance; the next call then makes a new dialog,
    // which has no section source until one is set.
    if (!instance)
        instance = std::make_unique<CPrntDlg>();
    return *instance;
}

void CPrntDlg::DestroyInstance()
{
    Instance().reset();
}

void CPrntDlg::CreatePrintViews(bool bAll)
{
    // Closing the dialog only appends to the list, so it has to be emptied before another showing,
    // or the earlier sections would remain; a call with bAll false does just that.
    m_printViews.RemoveAll();
    if (!bAll || m_pSource == nullptr)
        return;
    for (EPrintSection section :
         {EPrintSection::view3D, EPrintSection::partsOrder, EPrintSection::layout2D})
    {
        if (section == EPrintSection::partsOrder && !m_pSource->IsAvailable(section))
            continue;
        if (std::unique_ptr<IPrintView> pSection = m_pSource->CreateSection(section))
            m_printViews.AddTail(pSection.release());
    }
}

const CMessageMap* CPrntDlg::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_SYNC_CHECKS, &CPrntDlg::OnSyncChecks>(),
        CMsgEntry::On<WM_BUILD_TREE, &CPrntDlg::OnBuildTree>(),
        CMsgEntry::Notify<&CPrntDlg::OnTreeClick>(NM_CLICK, kTreeID),
        CMsgEntry::Notify<&CPrntDlg::OnTreeDeleteItem>(TVN_DELETEITEMA, kTreeID),
        CMsgEntry::Notify<&CPrntDlg::OnTreeDeleteItem>(TVN_DELETEITEMW, kTreeID),
        CMsgEntry::On<WM_CTLCOLOR, &CPrntDlg::OnCtlColor>(),
        CMsgEntry::On<WM_DESTROY, &CPrntDlg::OnDestroy>(),
    };
    // Messages without an entry above go on to the base dialog's map.
    static const CMessageMap map{CPrintDialog::GetMessageMap(), entries};
    return &map;
}

BOOL CPrntDlg::OnInitDialog()
{
    const BOOL bResult = CPrintDialog::OnInitDialog();
    if (HWND hTree = ::GetDlgItem(m_hWnd, kTreeID); hTree != nullptr)
    {
        // The check boxes' pictures are made when the style is set after
        // the control exists, before any item: a tree that makes them later
        // empties every box then.
        const LONG_PTR style = ::GetWindowLongPtrA(hTree, GWL_STYLE);
        ::SetWindowLongPtrA(hTree, GWL_STYLE, style & ~static_cast<LONG_PTR>(TVS_CHECKBOXES));
        ::SetWindowLongPtrA(hTree, GWL_STYLE, style | TVS_CHECKBOXES);
        if (m_tree.SubclassWindow(hTree))
            (void)m_tree.SendMessage(CCM_SETUNICODEFORMAT, FALSE, 0);
    }
    // Posted rather than called, so that the tree is built after initialisation has returned.
    PostMessage(WM_BUILD_TREE);
    return bResult;
}

LRESULT CPrntDlg::OnBuildTree(WPARAM, LPARAM)
{
    // A repeated message must not build a second tree over the first.
    if (m_tree.GetSafeHwnd() == nullptr || m_pRoot != nullptr)
        return 0;
    m_pRoot = new CPrintAllElement(&m_tree, m_pSource);
    ::ShowScrollBar(m_tree.GetSafeHwnd(), SB_BOTH, FALSE);
    return 0;
}

LRESULT CPrntDlg::OnSyncChecks(WPARAM, LPARAM)
{
    if (m_pRoot != nullptr)
        m_pRoot->SyncChecks();
    return 0;
}

void CPrntDlg::OnTreeClick(NMHDR*, LRESULT* pResult)
{
    // A click that misses the check boxes posts too; SyncChecks then finds no difference and
    // changes nothing.
    PostMessage(WM_SYNC_CHECKS);
    *pResult = 0;
}

void CPrntDlg::OnTreeDeleteItem(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The ANSI and Unicode notices both arrive here; their structures differ only in the type of
    // the text pointer, and only lParam is read.
    auto* pTreeView = reinterpret_cast<NMTREEVIEWA*>(pNMHDR);
    auto* pElement = reinterpret_cast<CPrintElement*>(pTreeView->itemOld.lParam);
    if (pElement != nullptr)
    {
        // The section is collected first, while the item still exists and its check box can be
        // read; the element is freed last.
        pElement->CollectIfChecked(m_printViews);
        // Cleared so that a sync message arriving later does not reach a deleted root.
        if (pElement == m_pRoot)
            m_pRoot = nullptr;
        delete pElement;
    }
    *pResult = 0;
}

HBRUSH CPrntDlg::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    // A stock brush belongs to the system, so nobody has to delete it.
    if (pWnd != nullptr && pWnd->GetSafeHwnd() == m_tree.GetSafeHwnd())
        return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    return reinterpret_cast<HBRUSH>(Default());
}

void CPrntDlg::OnDestroy()
{
    // The items go while the dialog still hears of them, so that the ticked
    // sections reach the list whatever the system does with the tree later.
    if (m_tree.GetSafeHwnd() != nullptr)
        (void)m_tree.DeleteAllItems();
    m_pRoot = nullptr;
    Default();
}
