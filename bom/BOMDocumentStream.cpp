/*
 * Reads a document's bill in the form its format version calls for and keeps the product order's
 * heading in step with it. The version is probed first, because the stream callback needs it to
 * choose the layout.
 */
#include "bom/BOMDocumentStream.h"

#include "bom/BOMData.h"
#include "foundation/ProgramSettings.h"
#include "framework/Archive.h"
#include "kstIO/KestrinFile.h"

CString GetBomHeaderText()
{
    return BomHeaderSetting.Get();
}

void SetBomHeaderText(const CString& text)
{
    BomHeaderSetting.Set(text.GetString());
}

std::unique_ptr<CBOMData> ReadBillOfMaterials(CKestrinFile& file)
{
    const int nVersion = file.ProbeFormatVersion();
    std::unique_ptr<CBOMData> data;
    CString headerText;
    const bool bRead = file.SerializeBillOfMaterialsStream(
        [&](CArchive& ar)
        {
            // Version 0 has no object record, so the bill is created here and reads its own body.
            if (nVersion <= 0)
            {
                auto inPlace = std::make_unique<CBOMData>();
                inPlace->Serialize(ar);
                data = std::move(inPlace);
                return;
            }
            CBOMData* pRead = nullptr;
            ar >> pRead;
            data.reset(pRead);
            if (nVersion >= kFirstBomHeaderTextVersion)
                ar >> headerText;
            else
                headerText = BomHeaderSetting.GetDefault();
        });
    if (!bRead)
        return nullptr;
    // Set only after the stream was read without an exception; a version 0 document leaves the
    // heading as it was.
    if (nVersion >= 1)
        SetBomHeaderText(headerText);
    return data;
}
