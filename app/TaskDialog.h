#pragma once
// CTaskDialog: the program's own question dialog in the style of a system
// task dialog: a large blue main instruction, a content text and a column of
// large command buttons, each with an arrow, a title line and smaller
// explanation lines. DoModal answers the id of the button pressed, IDCANCEL
// when the dialog is closed otherwise.

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/GdiObjects.h"
#include "framework/String.h"
#include "render/Image.h"
#include "resources/resource.h"

#include <memory>
#include <vector>

class CTaskDialog : public CDialog
{
    DECLARE_DYNAMIC(CTaskDialog)

public:
    enum
    {
        IDD = IDD_TASKDIALOG
    };

    // Layout constants in pixels.
    static constexpr int kMargin = 9;
    static constexpr int kCorner = 5;
    static constexpr COLORREF kBlue = RGB(0, 51, 153);

    // One of the four button looks, by focus and mouse.
    struct ColorScheme
    {
        COLORREF outline;
        COLORREF top;
        COLORREF bottom;
    };
    // Focused; mouse over; focused and mouse over; neither.
    [[nodiscard]] static const ColorScheme& SchemeFor(bool focused, bool hot) noexcept;

    class CTaskButton : public CButton
    {
    public:
        explicit CTaskButton(CTaskDialog& dialog) noexcept : m_dialog(dialog) {}

        [[nodiscard]] bool IsHot() const noexcept { return m_bHot; }

    protected:
        [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    private:
        void OnPaint();
        BOOL OnEraseBkgnd(CDC* pDC);
        void OnMouseMove(UINT nFlags, CPoint point);
        LRESULT OnMouseLeave(WPARAM, LPARAM);
        void OnSetFocus(HWND);
        void OnKillFocus(HWND);

        CTaskDialog& m_dialog;
        bool m_bHot = false;
    };

    CTaskDialog(const CString& content, const CString& instruction, const CString& caption,
                const CString& footer, CWnd* pParentWnd = nullptr);
    ~CTaskDialog() override;

    // The text's first line (up to the first line break) is the title, the
    // rest the explanation.
    void AddCommandButton(int id, const CString& text);

    BOOL OnInitDialog() override;

    // The button window of the id, null before the dialog runs.
    [[nodiscard]] CTaskButton* GetButton(int id) const;
    [[nodiscard]] int GetLargeLineHeight() const noexcept { return m_nLargeHeight; }
    [[nodiscard]] int GetNormalLineHeight() const noexcept { return m_nNormalHeight; }

    CString m_strInstruction;
    CString m_strContent;
    CString m_strCaption;
    CString m_strFooter;

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    struct Entry
    {
        int id;
        CString text;
        std::shared_ptr<CTaskButton> button;
    };

    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    void CreateFonts();
    void DrawButtonFace(CTaskButton& button, HDC dc, const RECT& client, bool pushed);

    XImage m_image;
    CFont m_fontLarge;
    CFont m_fontNormal;
    std::vector<Entry> m_buttons;
    CRect m_instructionRect;
    CRect m_contentRect;
    int m_nLargeHeight = 0;
    int m_nNormalHeight = 0;
};
