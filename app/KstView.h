#pragma once
// CKstView: the view class that the document template names, an empty form.
// The main frame makes its own views instead, so the program never shows
// this one.

#include "framework/FormView.h"

class CKstView : public CFormView
{
    DECLARE_DYNCREATE(CKstView)

public:
    CKstView();
    ~CKstView() override;

    // The form's initial update, then the frame lays itself out again and
    // shrinks to fit the form.
    void OnInitialUpdate() override;

protected:
    // Shrinks the parent frame wherever the view is larger than its form;
    // a view smaller than the form leaves the frame as it is.
    void ResizeParentToFit();
};
