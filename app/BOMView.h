#pragma once
// CBOMView: the product-order view behind the "PRODUCT ORDER" tab. It reads
// the bill of materials and the dealer logo from the open document when it
// first needs them, applies the layout's selection to the bill (all items
// for an empty selection) and hands the total to the view page pane. The
// main logo is "main_logo.jpg" in the program folder.

#include "bom/BOMAbstractView.h"
#include "render/Image.h"

#include <memory>
#include <vector>

class CKstDoc;

class CBOMView : public CBOMAbstractView
{
    DECLARE_DYNCREATE(CBOMView)

public:
    CBOMView();
    ~CBOMView() override;

    // Reads what is missing from the open document; a bill that cannot be
    // read disables the "PRODUCT ORDER" tab. Attaches the logos.
    void EnsureData() override;
    // Applies a selection of item ids and returns the total the view page
    // pane shows: the product total when the stored mask reports it, else 0.
    double SetBOMData(const std::vector<UINT>& ids);
    // Drops the dealer logo and the previous bill, keeps this one.
    void ReplaceBOMData(std::unique_ptr<CBOMData> pData);

    [[nodiscard]] XImage* GetMainLogo() const noexcept { return m_pMainLogo.get(); }
    [[nodiscard]] XImage* GetDealerLogo() const noexcept { return m_pDealerLogo.get(); }

private:
    [[nodiscard]] CKstDoc* GetKstDocument() const;
    void ReadDealerLogo(CKstDoc& doc);
    void AttachLogos();

    std::unique_ptr<XImage> m_pMainLogo;
    std::unique_ptr<XImage> m_pDealerLogo;
    // The open document was asked for its logo (a document may have none).
    bool m_bDealerLogoRead = false;
};
