#pragma once
// CCatControl: one element of a catalog menu. The base holds what every
// control shares (command id, owning menu, name, size, position, state,
// filter bits), the order in which a control reads itself from its element,
// and the slots through which the menu and the catalog view drive it.

#include "catalog/XmlDom.h"
#include "framework/Object.h"
#include "framework/String.h"

#include <memory>
#include <vector>

class CCatMenu;
class CWnd;
class FlowLayout;

class CCatControl : public CObject
{
    DECLARE_DYNAMIC(CCatControl)

public:
    // Filter bits of the attribute "filter"; kept, not tested.
    enum Filter : unsigned
    {
        filterAdd = 1,
        filterEdit = 2,
        filterDiagnostic = 4,
        filterDebug = 8,
    };
    // How a control breaks the row it comes to (not when it comes first).
    enum class LineBreak
    {
        none,
        // The next control starts a new row; this one takes no place.
        skip,
        // This control itself starts the next row.
        startsRow,
    };

    ~CCatControl() override;

    [[nodiscard]] virtual std::shared_ptr<CCatControl> Clone() const = 0;
    virtual void OnCommand(int code, CWnd* pSender);
    virtual void OnClicked(int code, CWnd* pSender);
    // Whether the control is kept.
    [[nodiscard]] virtual bool ReadFromXml(const DOM_Element& element, FlowLayout& layout);
    [[nodiscard]] virtual bool ReadSpecificAttributes(const DOM_Element& element);
    [[nodiscard]] virtual bool ReadChildren(const DOM_Element& element);
    virtual void ReadHeight(const DOM_Element& element);
    [[nodiscard]] virtual bool CreateWindows(CWnd* pParent);
    virtual void Show(bool show) = 0;
    virtual void UpdateState() {}
    [[nodiscard]] virtual bool IsModal() const { return false; }
    [[nodiscard]] virtual bool IsTempModal() const { return false; }
    virtual void OnOK() {}
    virtual void OnResize() {}
    virtual void SetPosition(int x, int y);
    virtual void SetState(int state);
    // False here: the child is dropped.
    virtual bool AddChild(std::shared_ptr<CCatControl> child);
    [[nodiscard]] virtual LineBreak GetLineBreak() const { return LineBreak::none; }
    // The controls a group box holds; the menu adds them after the box.
    [[nodiscard]] virtual std::vector<std::shared_ptr<CCatControl>> GetChildren() const
    {
        return {};
    }

    [[nodiscard]] int GetId() const noexcept { return m_id; }
    void SetId(int id) noexcept { m_id = id; }
    [[nodiscard]] CCatMenu* GetMenu() const noexcept { return m_pMenu; }
    void SetMenu(CCatMenu* pMenu) noexcept { m_pMenu = pMenu; }
    [[nodiscard]] const CString& GetName() const noexcept { return m_name; }
    [[nodiscard]] int GetWidth() const noexcept { return m_width; }
    [[nodiscard]] int GetHeight() const noexcept { return m_height; }
    [[nodiscard]] int GetX() const noexcept { return m_x; }
    [[nodiscard]] int GetY() const noexcept { return m_y; }
    [[nodiscard]] int GetState() const noexcept { return m_state; }
    [[nodiscard]] unsigned GetFilter() const noexcept { return m_filter; }

    // The packed colour of a "%d,%d,%d" (red, green, blue) text; the colour
    // is left as it is for an empty text.
    static void ReadColor(const CString& text, COLORREF& color);

    // The file to load for an image a button names: beside the menu's file,
    // else in the catalog model's image folder, else as given, else the
    // image folder's "missing.png".
    [[nodiscard]] CString ResolveImagePath(const CString& imageName) const;

protected:
    CCatControl() = default;

    void ReadFilter(const DOM_Element& element);

    int m_id = -1;
    CCatMenu* m_pMenu = nullptr;
    CString m_name;
    int m_height = 0;
    int m_width = 0;
    int m_x = 0;
    int m_y = 0;
    int m_state = 1;
    unsigned m_filter = 0;
};

// The catalog's background colour: black, and nothing changes it.
inline constexpr COLORREF kCatalogBackgroundColor = 0;
