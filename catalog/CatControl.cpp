/*
 * Supplies the default behaviour of a menu control: the order of reading, the position and state,
 * and the id's return on destruction. Most slots do nothing here and exist to be overridden. The
 * colour and filter parsers and the search for image files serve the derived controls, and the
 * search depends on the owning menu having been set.
 */
#include "catalog/CatControl.h"

#include "catalog/CatMenu.h"
#include "catalog/CatalogModel.h"
#include "catalog/IdList.h"
#include "catalog/XMLUtil.h"
#include "foundation/FilePath.h"
#include "foundation/ProgramSettings.h"

#include <cstdio>

IMPLEMENT_DYNAMIC(CCatControl, CObject)

CCatControl::~CCatControl()
{
    // The initial -1 means that no id was assigned, so there is none to give back.
    if (m_id >= 0)
        CIdList::GetInstance().Release(m_id);
}

void CCatControl::OnCommand(int, CWnd*) {}

void CCatControl::OnClicked(int, CWnd*) {}

// Runs the two hooks before the filter and ignores their results, so a hook that returns false
// does not drop the control.
bool CCatControl::ReadFromXml(const DOM_Element& element, FlowLayout&)
{
    (void)ReadSpecificAttributes(element);
    (void)ReadChildren(element);
    ReadFilter(element);
    return true;
}

bool CCatControl::ReadSpecificAttributes(const DOM_Element&)
{
    return true;
}

bool CCatControl::ReadChildren(const DOM_Element&)
{
    return true;
}

void CCatControl::ReadHeight(const DOM_Element& element)
{
    const CString height = CXMLUtil::GetAttribute(element, "height");
    if (!height.IsEmpty())
        m_height = std::atoi(height);
}

bool CCatControl::CreateWindows(CWnd*)
{
    return true;
}

void CCatControl::SetPosition(int x, int y)
{
    m_x = x;
    m_y = y;
}

void CCatControl::SetState(int state)
{
    m_state = state;
}

bool CCatControl::AddChild(std::shared_ptr<CCatControl>)
{
    return false;
}

void CCatControl::ReadColor(const CString& text, COLORREF& color)
{
    if (text.IsEmpty())
        return;
    // Starts from the present colour because sscanf stops at the first part it cannot read:
    // "255,128" over 10,20,30 gives 255,128,30. RGB keeps the low byte of each part, so 256
    // becomes 0.
    int red = GetRValue(color);
    int green = GetGValue(color);
    int blue = GetBValue(color);
    (void)std::sscanf(text, "%d,%d,%d", &red, &green, &blue);
    color = RGB(red, green, blue);
}

void CCatControl::ReadFilter(const DOM_Element& element)
{
    const CString filter = CXMLUtil::GetAttribute(element, "filter");
    int start = 0;
    // The <= lets an empty filter or a trailing comma yield one empty piece, which matches
    // nothing. "ADD, EDIT" gives the pieces "ADD" and "EDIT" once blanks are removed, so m_filter
    // gains 1 and 2. Bits are only added here.
    while (start <= filter.GetLength())
    {
        int end = filter.Find(',', start);
        if (end < 0)
            end = filter.GetLength();
        CString piece = filter.Mid(start, end - start);
        piece.Remove(' ');
        if (piece.CompareNoCase("ADD") == 0)
            m_filter |= filterAdd;
        else if (piece.CompareNoCase("EDIT") == 0)
            m_filter |= filterEdit;
        else if (piece.CompareNoCase("DIAGNOSTIC") == 0)
            m_filter |= filterDiagnostic;
        else if (piece.CompareNoCase("DEBUG") == 0)
            m_filter |= filterDebug;
        start = end + 1;
    }
}

CString CCatControl::ResolveImagePath(const CString& imageName) const
{
    // The diagnostics bit that shows which buttons lack their own picture.
    constexpr int kMissingImageDiagnostic = 0x1000;
    CString name = imageName;
    if (name.CompareNoCase("asktsy.png") == 0 &&
        (DiagnosticsSetting.Get() & kMissingImageDiagnostic) != 0)
        name = "missing.png";
    CCatalogModel* const pModel = m_pMenu != nullptr ? m_pMenu->GetModel() : nullptr;
    CFilePath candidate;
    const CString folder = m_pMenu != nullptr ? m_pMenu->GetFile().GetDirectory() : CString();
    if (!folder.IsEmpty())
        candidate = CFilePath(CFilePath(folder, ""), name);
    // The candidate is still empty when there is no menu or its file has no directory.
    if (candidate.IsEmpty() || !candidate.Exists())
    {
        if (pModel != nullptr)
            candidate = CFilePath(pModel->GetImageFolder(), name);
        if (pModel == nullptr || !candidate.Exists())
        {
            // Without a model this bare name is the result whether or not the file exists. With
            // one, "missing.png" is returned unchecked, so a caller learns of an absent file only
            // when loading it.
            candidate = CFilePath(static_cast<LPCSTR>(name));
            if (!candidate.Exists() && pModel != nullptr)
                candidate = CFilePath(pModel->GetImageFolder(), CString("missing.png"));
        }
    }
    return candidate.GetFullPath();
}
