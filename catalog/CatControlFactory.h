#pragma once
// CCatControlFactory: turns the element names of a menu document into new
// controls of the registered control classes, each with a fresh command id.

#include "framework/Map.h"
#include "framework/Singleton.h"
#include "framework/String.h"

#include <memory>

class CCatControl;
class CCatMenu;

class CCatControlFactory : public Singleton<CCatControlFactory>
{
public:
    // A new control of the class the element name maps to. An element name
    // without a control class (or with a class that is not a control) fails
    // with the invalid-argument exception.
    [[nodiscard]] std::shared_ptr<CCatControl> CreateControl(const CString& elementName,
                                                             CCatMenu* pMenu);

private:
    friend class Singleton<CCatControlFactory>;
    CCatControlFactory();

    CMapStringToString m_classes;
};

// Registers the catalog's classes for creation by name: the menu, the
// control classes and the embedded form base. Done once; later calls do
// nothing.
void RegisterCatalogClasses();
