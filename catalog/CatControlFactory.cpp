/*
 * Maps element names to class names and creates the controls through the runtime class registry.
 * The registry has to be filled before a class can be found by name, which the factory's
 * constructor sees to, so a caller that reaches CreateControl needs no preparation of its own.
 */
#include "catalog/CatControlFactory.h"

#include "catalog/CatCommandControl.h"
#include "catalog/CatControl.h"
#include "catalog/CatDialog.h"
#include "catalog/CatDialogControl.h"
#include "catalog/CatGenericFlyoutControl.h"
#include "catalog/CatMenu.h"
#include "catalog/CatSimpleControls.h"
#include "catalog/CatSubmenuControl.h"
#include "catalog/IdList.h"
#include "framework/CreateObjectAs.h"
#include "framework/Exception.h"

#include <mutex>

void RegisterCatalogClasses()
{
    // Concurrent first callers wait here until the registration is complete, so none goes on with
    // a half-filled registry.
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       CRuntimeClass::Register({
                           RUNTIME_CLASS(CCatMenu),
                           RUNTIME_CLASS(CCatTextControl),
                           RUNTIME_CLASS(CCatTabControl),
                           RUNTIME_CLASS(CCatNewlineControl),
                           RUNTIME_CLASS(CCatBoxControl),
                           RUNTIME_CLASS(CCatDialogControl),
                           RUNTIME_CLASS(CCatCommandControl),
                           RUNTIME_CLASS(CCatSubmenuControl),
                           RUNTIME_CLASS(CCatGenericFlyoutControl),
                           RUNTIME_CLASS(CCatDialog),
                       });
                   });
}

// The values must match the names of registered classes exactly; a mismatch is not noticed here
// but makes CreateControl throw for that element.
CCatControlFactory::CCatControlFactory()
{
    RegisterCatalogClasses();
    // The menu documents' vocabulary.
    m_classes.SetAt("text", "CCatTextControl");
    m_classes.SetAt("tab", "CCatTabControl");
    m_classes.SetAt("newline", "CCatNewlineControl");
    m_classes.SetAt("box", "CCatBoxControl");
    m_classes.SetAt("dialog", "CCatDialogControl");
    m_classes.SetAt("command", "CCatCommandControl");
    m_classes.SetAt("submenu", "CCatSubmenuControl");
    m_classes.SetAt("flyout", "CCatGenericFlyoutControl");
}

std::shared_ptr<CCatControl> CCatControlFactory::CreateControl(const CString& elementName,
                                                               CCatMenu* pMenu)
{
    // Stays empty for an unknown element name, which then ends in the same exception as a class
    // that is not a control.
    CString className;
    (void)m_classes.Lookup(elementName, className);
    // Only a control class makes a control, whatever the map holds.
    std::unique_ptr<CCatControl> control =
        CreateObjectAs<CCatControl>(CRuntimeClass::FromName(className));
    if (!control)
        AfxThrowInvalidArgException();
    // The id is allocated only once the control exists, so a failed creation uses none up; the
    // control's destructor gives it back.
    control->SetMenu(pMenu);
    control->SetId(CIdList::GetInstance().Allocate());
    return std::shared_ptr<CCatControl>(std::move(control));
}
