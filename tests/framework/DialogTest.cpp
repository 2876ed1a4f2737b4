// Dialogs from templates, modeless and modal, their data exchange both ways,
// refused values, update-UI of their buttons, and forms as views.
#include "framework/Dialog.h"
#include "framework/Controls.h"
#include "framework/DataExchange.h"
#include "framework/FormView.h"

#include "FrameTestSupport.h"
#include "FrameworkTestResource.h"
#include "WndTestSupport.h"

#include "tests/support/MessageBoxWatcher.h"

#include <gtest/gtest.h>

#include <string>

using namespace kst::wndtest;
using kst::testdoc::MessageBoxWatcher;

namespace
{

class CTestDialog : public CDialog
{
public:
    enum
    {
        IDD = IDD_TEST_DIALOG
    };
    CTestDialog() : CDialog(IDD) {}

    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_TEST_NAME, m_strName);
        DDX_Text(pDX, IDC_TEST_COUNT, m_nCount);
        DDX_Text(pDX, IDC_TEST_FACTOR, m_dFactor);
        DDX_Check(pDX, IDC_TEST_ENABLE, m_nEnable);
        DDX_Control(pDX, IDC_TEST_NAME, m_nameEdit);
    }

    CString Text(int nID) const
    {
        CString text;
        GetDlgItemText(nID, text);
        return text;
    }

    CString m_strName = "Desk";
    int m_nCount = 12;
    double m_dFactor = 0.25;
    int m_nEnable = 1;
    CEdit m_nameEdit;
};

class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dialog.Create(CTestDialog::IDD)); }

    CTestDialog dialog;
};

} // namespace

TEST_F(DialogTest, AModelessDialogShowsItsMembersAndReadsThemBack)
{
    EXPECT_STREQ(dialog.Text(IDC_TEST_NAME), "Desk");
    EXPECT_STREQ(dialog.Text(IDC_TEST_COUNT), "12");
    EXPECT_STREQ(dialog.Text(IDC_TEST_FACTOR), "0.25");
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_TEST_ENABLE), BST_CHECKED);

    dialog.SetDlgItemText(IDC_TEST_NAME, "Chair");
    dialog.SetDlgItemText(IDC_TEST_COUNT, "-7");
    dialog.SetDlgItemText(IDC_TEST_FACTOR, "1.5e3");
    dialog.CheckDlgButton(IDC_TEST_ENABLE, BST_UNCHECKED);
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_STREQ(dialog.m_strName, "Chair");
    EXPECT_EQ(dialog.m_nCount, -7);
    EXPECT_EQ(dialog.m_dFactor, 1500.0);
    EXPECT_EQ(dialog.m_nEnable, 0);
}

TEST_F(DialogTest, AControlMemberIsAttachedToItsControl)
{
    EXPECT_EQ(dialog.m_nameEdit.GetSafeHwnd(), ::GetDlgItem(dialog.GetSafeHwnd(), IDC_TEST_NAME));
    EXPECT_EQ(CWnd::FromHandlePermanent(dialog.m_nameEdit.GetSafeHwnd()), &dialog.m_nameEdit);
}

TEST_F(DialogTest, AValueThatIsNoNumberIsRefusedAndTheMemberKept)
{
    struct Case
    {
        const char* text;
        bool bAccepted;
        int nValue;
    };
    const Case cases[] = {
        {" 42 ", true, 42}, {"abc", false, 0},         {"12x", false, 0},
        {"", false, 0},     {"99999999999", false, 0}, {"-2147483648", true, INT_MIN},
        {"4 2", false, 0},
    };
    for (const Case& c : cases)
    {
        MessageBoxWatcher watcher;
        dialog.m_nCount = 5;
        dialog.SetDlgItemText(IDC_TEST_COUNT, c.text);
        EXPECT_EQ(dialog.UpdateData(TRUE), c.bAccepted) << '"' << c.text << '"';
        EXPECT_EQ(dialog.m_nCount, c.bAccepted ? c.nValue : 5) << '"' << c.text << '"';
        EXPECT_EQ(watcher.Texts(), c.bAccepted
                                       ? std::vector<std::string>{}
                                       : std::vector<std::string>{"Please enter an integer."})
            << '"' << c.text << '"';
    }
}

TEST_F(DialogTest, OkTakesTheValuesAndEndsOnlyWhenTheyAreGood)
{
    {
        // The watcher answers every dialog it sees: ours stays hidden here.
        MessageBoxWatcher watcher;
        dialog.SetDlgItemText(IDC_TEST_FACTOR, "wide");
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_EQ(watcher.Texts(), std::vector<std::string>{"Please enter a number."});
        EXPECT_EQ(dialog.m_dFactor, 0.25);
    }
    dialog.ShowWindow(SW_SHOWNORMAL);
    dialog.SetDlgItemText(IDC_TEST_FACTOR, "2");
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_EQ(dialog.m_dFactor, 2.0);
}

namespace
{

// Ends itself from its own message loop: the answer is posted when the
// dialog has been set up, after the name field was changed.
class CSelfEndingDialog : public CTestDialog
{
public:
    explicit CSelfEndingDialog(UINT nAnswer) : m_nAnswer(nAnswer) {}

    BOOL OnInitDialog() override
    {
        CTestDialog::OnInitDialog();
        SetDlgItemText(IDC_TEST_NAME, "Typed");
        PostMessage(WM_COMMAND, m_nAnswer, 0);
        return TRUE;
    }

private:
    UINT m_nAnswer;
};

} // namespace

TEST(ModalDialogTest, EndsWithTheAnswerAndKeepsTheValuesOnlyForOk)
{
    struct Case
    {
        UINT nAnswer;
        const char* name;
    };
    for (const Case& c : {Case{IDOK, "Typed"}, Case{IDCANCEL, "Desk"}})
    {
        CSelfEndingDialog dialog(c.nAnswer);
        EXPECT_EQ(dialog.DoModal(), static_cast<INT_PTR>(c.nAnswer));
        EXPECT_STREQ(dialog.m_strName, c.name);
        EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
    }
}

TEST(ModalDialogTest, AMissingTemplateMakesNoDialog)
{
    CDialog dialog(4711);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_FALSE(dialog.Create(4711));
}

namespace
{

// Handles the Apply button's update; nobody handles the other button.
class CUpdatingTarget : public CCmdTarget
{
public:
    BOOL bApplyEnabled = FALSE;

protected:
    const CCommandMap* GetCommandMap() const override
    {
        static constexpr CCmdEntry entries[] = {
            CCmdEntry::UpdateUI<&CUpdatingTarget::OnUpdateApply>(IDC_TEST_APPLY),
        };
        static const CCommandMap map{CCmdTarget::GetCommandMap(), entries};
        return &map;
    }
    void OnUpdateApply(CCmdUI* pCmdUI) { pCmdUI->Enable(bApplyEnabled); }
};

} // namespace

TEST_F(DialogTest, DialogControlsFollowTheirUpdateHandlers)
{
    CUpdatingTarget target;
    auto enabled = [&](int nID)
    { return ::IsWindowEnabled(dialog.GetDlgItem(nID)->GetSafeHwnd()); };
    dialog.UpdateDialogControls(&target, TRUE);
    EXPECT_FALSE(enabled(IDC_TEST_APPLY));
    EXPECT_FALSE(enabled(IDC_TEST_UNHANDLED));
    // Only buttons stand for commands.
    EXPECT_TRUE(enabled(IDC_TEST_NAME));

    target.bApplyEnabled = TRUE;
    dialog.GetDlgItem(IDC_TEST_UNHANDLED)->EnableWindow(TRUE);
    dialog.UpdateDialogControls(&target, FALSE);
    EXPECT_TRUE(enabled(IDC_TEST_APPLY));
    EXPECT_TRUE(enabled(IDC_TEST_UNHANDLED));
}

namespace
{

class CTestForm : public CFormView
{
    DECLARE_DYNCREATE(CTestForm)

public:
    CTestForm() : CFormView(IDD_TEST_FORM) {}

    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_TEST_FORM_TEXT, m_strText);
    }

    CString m_strText = "Form text";
};

IMPLEMENT_DYNCREATE(CTestForm, CFormView)

} // namespace

TEST(FormViewTest, AFormIsAViewOfItsDocumentWithTheTemplatesControls)
{
    CTestApp app;
    CTestDoc doc;
    auto* pFrame = new CFrameWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CTestForm);
    context.m_pCurrentDoc = &doc;
    ASSERT_TRUE(pFrame->LoadFrame(IDR_TEST_FRAME, WS_OVERLAPPEDWINDOW, nullptr, &context));
    const HWND hFrame = pFrame->GetSafeHwnd();
    auto* pForm = dynamic_cast<CTestForm*>(pFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
    ASSERT_NE(pForm, nullptr);
    EXPECT_EQ(pForm->GetDocument(), &doc);

    pFrame->InitialUpdateFrame(&doc, FALSE);
    CString text;
    pForm->GetDlgItemText(IDC_TEST_FORM_TEXT, text);
    EXPECT_STREQ(text, "Form text");
    pForm->SetDlgItemText(IDC_TEST_FORM_TEXT, "Edited");
    ASSERT_TRUE(pForm->UpdateData(TRUE));
    EXPECT_STREQ(pForm->m_strText, "Edited");

    // The form fills the frame as a view does.
    CRect client;
    pFrame->GetClientRect(&client);
    CRect place;
    pForm->GetWindowRect(&place);
    pFrame->ScreenToClient(&place);
    EXPECT_EQ(place, client);

    ::DestroyWindow(hFrame);
    EXPECT_EQ(doc.GetFirstViewPosition(), nullptr);
}

namespace
{

// A form over any template, for reading the template's size.
class CSizedForm : public CFormView
{
public:
    explicit CSizedForm(UINT nIDTemplate) : CFormView(nIDTemplate) {}
};

} // namespace

TEST(FormViewTest, TheTemplateGivesTheFormsSizeInDialogUnits)
{
    // The extended and the plain template forms keep the size at different
    // places.
    const SIZE extended = CSizedForm(IDD_TEST_FORM).GetTemplateSize();
    EXPECT_EQ(extended.cx, 150);
    EXPECT_EQ(extended.cy, 60);
    const SIZE plain = CSizedForm(IDD_TEST_PLAIN_FORM).GetTemplateSize();
    EXPECT_EQ(plain.cx, 90);
    EXPECT_EQ(plain.cy, 40);
    const SIZE missing = CSizedForm(999).GetTemplateSize();
    EXPECT_EQ(missing.cx, 0);
    EXPECT_EQ(missing.cy, 0);
}
