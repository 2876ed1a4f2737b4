#include "foundation/ResourceRef.h"

#include "framework/ResourceHandle.h"
#include "log/ErrorLog.h"

int ResourceRef::SettleKind(int defaultKind) noexcept
{
    int expected = kindUnknown;
    if (m_kind.compare_exchange_strong(expected, defaultKind))
        return defaultKind;
    return expected;
}

void ResourceRef::ReportMissing(LPCSTR action) const
{
    CString message;
    message.Format("Application could not %s required resource (id:%d)", action,
                   static_cast<int>(m_id));
    static_cast<void>(CErrorLog::GetInstance().LogError(message));
}

ResourceRef::Data ResourceRef::FindAndLoad()
{
    const int kind = SettleKind(kindDialog);
    HINSTANCE module = AfxGetResourceHandle();
    Data result;
    result.resource = ::FindResourceA(module, MAKEINTRESOURCEA(m_id), MAKEINTRESOURCEA(kind));
    if (!result.resource)
    {
        ReportMissing("find");
        return result;
    }
    result.data = ::LoadResource(module, result.resource);
    if (!result.data)
    {
        ReportMissing("load");
        result.resource = nullptr;
    }
    return result;
}

kst::UniqueGdiObject<HBITMAP> ResourceRef::LoadBitmap()
{
    SettleKind(kindBitmap);
    kst::UniqueGdiObject<HBITMAP> bitmap(
        ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_id)));
    if (!bitmap)
        ReportMissing("load");
    return bitmap;
}

HICON ResourceRef::LoadIcon()
{
    const int kind = SettleKind(kindIcon);
    HINSTANCE module = m_fromSystem ? nullptr : AfxGetResourceHandle();
    HICON icon = kind == kindIcon ? ::LoadIconA(module, MAKEINTRESOURCEA(m_id))
                                  : ::LoadCursorA(module, MAKEINTRESOURCEA(m_id));
    if (!icon)
        ReportMissing("load");
    return icon;
}

const CString& ResourceRef::GetString()
{
    std::call_once(m_textLoaded,
                   [this]
                   {
                       SettleKind(kindString);
                       auto text = std::make_unique<CString>();
                       if (!text->LoadString(AfxGetResourceHandle(), m_id))
                           ReportMissing("load");
                       m_text = std::move(text);
                   });
    return *m_text;
}
