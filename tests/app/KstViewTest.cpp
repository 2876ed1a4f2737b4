// The document template's view: made from its class record, it is an empty
// form from dialog 2, and its initial update shrinks its frame to the form.

#include "app/KstView.h"

#include "framework/CreateContext.h"
#include "framework/FrameWnd.h"
#include "framework/RuntimeClass.h"
#include "resources/resource.h"
#include "tests/app/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// A frame made around the template's view class, with the outer
// size given; frames delete themselves with their window.
class ViewFrame
{
public:
    ViewFrame(int width, int height)
    {
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CKstView);
        m_pFrame = new CFrameWnd;
        if (!m_pFrame->Create(nullptr, "form test", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              CRect(10, 10, 10 + width, 10 + height), nullptr, nullptr, 0,
                              &context))
            m_pFrame = nullptr;
        PumpViewMessages();
    }
    ~ViewFrame()
    {
        if (m_pFrame != nullptr)
            m_pFrame->DestroyWindow();
        PumpViewMessages();
    }
    ViewFrame(const ViewFrame&) = delete;
    ViewFrame& operator=(const ViewFrame&) = delete;

    [[nodiscard]] CFrameWnd* Frame() const { return m_pFrame; }
    [[nodiscard]] HWND ViewHandle() const
    {
        return ::GetDlgItem(m_pFrame->GetSafeHwnd(), AFX_IDW_PANE_FIRST);
    }
    [[nodiscard]] CSize ViewClientSize() const
    {
        RECT client{};
        ::GetClientRect(ViewHandle(), &client);
        return CSize(client.right, client.bottom);
    }
    [[nodiscard]] CSize FrameSize() const
    {
        CRect frame;
        m_pFrame->GetWindowRect(&frame);
        return frame.Size();
    }

private:
    CFrameWnd* m_pFrame = nullptr;
};

// The form's 320 by 200 dialog units in the form's own pixels.
CSize FormSize(HWND hForm)
{
    RECT units{0, 0, 320, 200};
    ::MapDialogRect(hForm, &units);
    return CSize(units.right, units.bottom);
}

TEST(KstViewTest, IsTheEmptyFormTheTemplateNames)
{
    const CRuntimeClass* pClass = RUNTIME_CLASS(CKstView);
    EXPECT_STREQ(pClass->m_lpszClassName, "CKstView");
    std::unique_ptr<CObject> pObject(pClass->CreateObject());
    ASSERT_NE(pObject, nullptr);
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CFormView)));

    ViewFrame frame(900, 700);
    ASSERT_NE(frame.Frame(), nullptr);
    ASSERT_NE(frame.ViewHandle(), nullptr);
    EXPECT_EQ(::GetWindow(frame.ViewHandle(), GW_CHILD), nullptr) << "the form has no controls";
    EXPECT_TRUE(::GetWindowLongPtrA(frame.ViewHandle(), GWL_STYLE) & WS_CHILD);
}

TEST(KstViewTest, InitialUpdateShrinksTheFrameToTheForm)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        bool bShrinksWidth;
        bool bShrinksHeight;
    };
    const Case cases[] = {
        {"larger both ways", 1000, 800, true, true},
        {"too narrow keeps its width", 300, 800, false, true},
        {"too low keeps its height", 1000, 150, true, false},
    };
    for (const Case& c : cases)
    {
        ViewFrame frame(c.width, c.height);
        ASSERT_NE(frame.ViewHandle(), nullptr) << c.name;
        const CSize form = FormSize(frame.ViewHandle());
        const CSize before = frame.ViewClientSize();
        ASSERT_EQ(c.bShrinksWidth, before.cx > form.cx) << c.name;
        ASSERT_EQ(c.bShrinksHeight, before.cy > form.cy) << c.name;

        frame.Frame()->InitialUpdateFrame(nullptr, TRUE);
        PumpViewMessages();
        const CSize after = frame.ViewClientSize();
        EXPECT_EQ(after.cx, c.bShrinksWidth ? form.cx : before.cx) << c.name;
        EXPECT_EQ(after.cy, c.bShrinksHeight ? form.cy : before.cy) << c.name;
        EXPECT_EQ(frame.FrameSize().cx, c.width - (before.cx - after.cx)) << c.name;
        EXPECT_EQ(frame.FrameSize().cy, c.height - (before.cy - after.cy)) << c.name;
    }
}

} // namespace
