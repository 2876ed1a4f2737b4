#include "app/AboutDlg.h"

#include "foundation/AppVersion.h"
#include "framework/Handles.h"
#include "framework/StringConversion.h"

#include <oleauto.h>
#include <windows.h>

#include <vector>

namespace
{
// The system's text-to-speech control.
constexpr char kSpeechControl[] = "{EEE78591-FE22-11D0-8BEF-0060081841DE}";
// Its speak method: one text.
constexpr DISPID kSpeakMethod = 6;

struct BstrDeleter
{
    void operator()(BSTR text) const noexcept { ::SysFreeString(text); }
};
} // namespace

CAboutDlg::CAboutDlg(CWnd* pParentWnd) : CDialog(IDD, pParentWnd) {}

CString CAboutDlg::ReadProductName(const char* modulePath)
{
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSizeA(modulePath, &handle);
    if (size == 0)
        return CString();
    std::vector<BYTE> data(size);
    if (!::GetFileVersionInfoA(modulePath, 0, size, data.data()))
        return CString();
    struct Translation
    {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT length = 0;
    CString key = "\\StringFileInfo\\040904b0\\ProductName";
    if (::VerQueryValueA(data.data(), "\\VarFileInfo\\Translation",
                         reinterpret_cast<void**>(&translations), &length) &&
        length >= sizeof(Translation))
        key.Format("\\StringFileInfo\\%04x%04x\\ProductName", translations[0].language,
                   translations[0].codePage);
    char* name = nullptr;
    if (!::VerQueryValueA(data.data(), key.GetString(), reinterpret_cast<void**>(&name), &length) ||
        name == nullptr || length == 0)
        return CString();
    return CString(name);
}

CString CAboutDlg::VersionText()
{
    return CAppVersion::GetInstance().Format(false, true);
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    char module[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, module, MAX_PATH);
    CString name = ReadProductName(module);
    if (name.IsEmpty())
        name = "Kestrin";
    ::SetDlgItemTextA(m_hWnd, IDC_ABOUT_NAME, name.GetString());
    ::SetDlgItemTextA(m_hWnd, IDC_ABOUT_VERSION, VersionText().GetString());
    return TRUE;
}

BOOL CAboutDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_ABOUT_VERSION && HIWORD(wParam) == STN_CLICKED)
    {
        // Only with both keys held; a plain click does nothing.
        if (::GetKeyState(VK_SHIFT) < 0 && ::GetKeyState(VK_CONTROL) < 0)
        {
            ++m_nSpeechRequests;
            m_bSpoken = Speak();
        }
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

bool CAboutDlg::Speak()
{
    CLSID clsid{};
    const std::wstring text = kst::WideFromAnsi(kSpeechControl);
    if (FAILED(::CLSIDFromString(text.c_str(), &clsid)))
        return false;
    kst::ComRef<IDispatch> speech;
    // The control is part of older systems only; without it nothing speaks.
    if (FAILED(::CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, speech.put_void())) ||
        !speech)
        return false;
    std::unique_ptr<OLECHAR, BstrDeleter> spoken(
        ::SysAllocString(kst::WideFromAnsi(kSpokenText).c_str()));
    VARIANTARG argument;
    ::VariantInit(&argument);
    argument.vt = VT_BSTR;
    argument.bstrVal = spoken.get();
    DISPPARAMS parameters{&argument, nullptr, 1, 0};
    return SUCCEEDED(speech->Invoke(kSpeakMethod, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                    &parameters, nullptr, nullptr, nullptr));
}
