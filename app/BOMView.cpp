/*
 * Supplies the product order view with its bill of materials and logos, read from the open
 * document on demand. EnsureData fills in whatever is still missing, SetBOMData applies a
 * selection to the bill, and ReplaceBOMData swaps the bill and makes the next EnsureData ask for
 * the dealer logo again. The view owns the images while the bill holds plain pointers to them, so
 * a bill must go before its logos do.
 */
#include "app/BOMView.h"

#include "app/KstDoc.h"
#include "app/MainFrame.h"
#include "app/ViewPagePane.h"
#include "bom/BOMDisplayMask.h"
#include "bom/BOMDocumentStream.h"
#include "foundation/FilePath.h"
#include "framework/Exception.h"
#include "framework/Handles.h"
#include "kstIO/KestrinFileIO.h"
#include "log/ErrorLog.h"
#include "qtngdata/qOldDb/legacy/InstallFolders.h"

#include <cstring>

IMPLEMENT_DYNCREATE(CBOMView, CBOMAbstractView)

namespace
{

constexpr char kMainLogoFile[] = "main_logo.jpg";

// Copies the bytes into a global memory block, the form the image loader takes. No bytes, a failed
// allocation and an unreadable or empty picture all give null, which means no logo.
std::unique_ptr<XImage> ImageFromBytes(const std::vector<BYTE>& bytes)
{
    if (bytes.empty())
        return nullptr;
    kst::UniqueGlobalMemory memory(::GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
    if (!memory)
        return nullptr;
    {
        void* p = ::GlobalLock(memory.get());
        if (p == nullptr)
            return nullptr;
        std::memcpy(p, bytes.data(), bytes.size());
        ::GlobalUnlock(memory.get());
    }
    auto image = std::make_unique<XImage>();
    if (FAILED(image->LoadFromHGlobal(memory.get(), false)) || image->IsEmpty())
        return nullptr;
    return image;
}

} // namespace

CBOMView::CBOMView()
{
    m_pMainLogo = std::make_unique<XImage>();
    const CString path =
        CFilePath(GetProgramFolder(), CString(kMainLogoFile)).GetNormalizedPath(false);
    // A logo file that is absent, unreadable or empty leaves the pointer null, and AttachLogos
    // then skips it.
    if (::GetFileAttributesA(path.GetString()) == INVALID_FILE_ATTRIBUTES ||
        FAILED(m_pMainLogo->Load(path.GetString())) || m_pMainLogo->IsEmpty())
        m_pMainLogo.reset();
}

CBOMView::~CBOMView()
{
    // The bill points at the logos; it goes first.
    m_pData.reset();
}

CKstDoc* CBOMView::GetKstDocument() const
{
    return dynamic_cast<CKstDoc*>(GetDocument());
}

void CBOMView::ReadDealerLogo(CKstDoc& doc)
{
    // Set before the read, so that a document without a logo is asked once and not at each
    // EnsureData.
    m_bDealerLogoRead = true;
    std::vector<BYTE> bytes;
    doc.GetKestrinFile()->SerializeDealerLogo(CString(), bytes);
    m_pDealerLogo = ImageFromBytes(bytes);
}

void CBOMView::EnsureData()
{
    CKstDoc* pDoc = GetKstDocument();
    // Either part may be missing alone: after ReplaceBOMData with a bill, just the dealer logo is
    // read and the given bill stays.
    if (pDoc != nullptr && (!m_bDealerLogoRead || !m_pData))
    {
        if (pDoc->IsLoaded() && pDoc->GetKestrinFile() != nullptr)
        {
            if (!m_bDealerLogoRead)
                ReadDealerLogo(*pDoc);
            if (!m_pData)
            {
                try
                {
                    m_pData = ReadBillOfMaterials(*pDoc->GetKestrinFile());
                }
                catch (CException* e)
                {
                    // What the user sees is the disabled tab; the log says why.
                    (void)CErrorLog::GetInstance().LogError(
                        "The bill of materials of the document could not be read.");
                    // The exception was thrown by pointer, so the handler that ends it has to
                    // delete it.
                    e->Delete();
                    m_pData.reset();
                }
                if (m_pData)
                {
                    AttachLogos();
                    // A new bill starts with the document's own selection. SetBOMData calls
                    // EnsureData again, but by now both the bill and the logo flag are set, so the
                    // inner call only attaches the logos. If SetBOMData started all this, its own
                    // ids are applied afterwards and win.
                    CList<UINT, UINT> selected;
                    pDoc->GetSelectedItemIds(selected);
                    std::vector<UINT> ids;
                    for (POSITION pos = selected.GetHeadPosition(); pos != nullptr;)
                        ids.push_back(selected.GetNext(pos));
                    (void)SetBOMData(ids);
                }
                else if (CMainFrame* pFrame = CMainFrame::GetMainFrame())
                {
                    if (CViewPagePane* pPane = pFrame->GetViewPagePane())
                        pPane->EnableProductOrderTab(FALSE);
                }
            }
        }
        else if (!m_pData)
        {
            // An empty bill stands in until the document is loaded. It counts as present, so it
            // stays until ReplaceBOMData takes it away.
            m_pData = std::make_unique<CBOMData>();
        }
    }
    AttachLogos();
}

void CBOMView::AttachLogos()
{
    if (!m_pData)
        return;
    if (m_pMainLogo)
    {
        m_pData->mainLogo = m_pMainLogo.get();
        MergeBomDisplayMask(BomDisplay::logos, BomDisplay::logos);
    }
    if (m_pDealerLogo)
    {
        m_pData->dealerLogo = m_pDealerLogo.get();
        MergeBomDisplayMask(BomDisplay::logos, BomDisplay::logos);
    }
}

double CBOMView::SetBOMData(const std::vector<UINT>& ids)
{
    EnsureData();
    if (!m_pData)
        return 0.0;
    // An empty selection means the whole office, so the partial-office bit is passed as 0 and all
    // options are selected.
    MergeBomDisplayMask(BomDisplay::partialOffice, ids.empty() ? 0 : BomDisplay::partialOffice);
    if (ids.empty())
        m_pData->SelectAllOptions();
    else
        m_pData->SelectOptions(ids);
    InvalidateRendering();
    return m_pData->IsMaskMode2() ? m_pData->GetProductTotal() : 0.0;
}

void CBOMView::ReplaceBOMData(std::unique_ptr<CBOMData> pData)
{
    // The bill goes first: it points at the logo.
    m_pData = std::move(pData);
    m_pDealerLogo.reset();
    m_bDealerLogoRead = false;
    InvalidateRendering();
}
