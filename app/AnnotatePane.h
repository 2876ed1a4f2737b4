#pragma once
// CAnnotatePane: the lower right pane of the main window. It edits the text
// of the layout's current annotation note; typing marks the document
// modified. An empty office (no layout file loaded) takes no annotations.

#include "app/Label.h"
#include "app/PaneView.h"
#include "framework/String.h"

#include <windows.h>

class CDataExchange;
class CKstDoc;
class CWksurf;

class CAnnotatePane : public CPaneView
{
    DECLARE_DYNCREATE(CAnnotatePane)

public:
    // The note a layout gets when the user types into an empty list.
    static constexpr const char* kEmptyAnnotation = "Empty Annotation";

    CAnnotatePane() noexcept;

    // Takes the layout's first note as the text to edit and makes it the
    // current note; an empty text without a layout or without notes. The
    // edit shows it at the next data exchange.
    virtual void Refresh();

    void OnInitialUpdate() override;
    void Layout() override;

    // Bound to the edit, the title and the (hidden) count.
    CString m_strAnnotation;
    CString m_strTitle;
    CString m_strCount;

protected:
    [[nodiscard]] const CCommandMap* GetCommandMap() const override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The user changed the edit's text.
    void OnEditUpdate();

    [[nodiscard]] CKstDoc* GetKstDoc() const;
    [[nodiscard]] CWksurf* GetLayout() const;

    CLabel m_title;
    bool m_bInitialised = false;
    // Set while the pane itself writes the edit's text, which is no typing.
    bool m_bWritingEdit = false;
};
