#pragma once
// CGraphicsWnd: a plain controllable window that holds a scene (not owned),
// the window counterpart of the 3D view. It handles no messages of its own;
// the program makes it only through its run-time class.

#include "app/ControllableWnd.h"
#include "framework/Wnd.h"

class IScene;

class CGraphicsWnd : public XControllableWnd<CWnd>
{
    DECLARE_DYNCREATE(CGraphicsWnd)

public:
    CGraphicsWnd() = default;

    // The scene (not owned); TakeScene hands it back and forgets it.
    virtual void SetScene(IScene* pScene);
    virtual IScene* TakeScene();
    [[nodiscard]] virtual IScene* GetScene();
    // A second pointer that nothing sets: always null.
    [[nodiscard]] virtual void* GetSecondPointer();

protected:
    // Not owned.
    IScene* m_pScene = nullptr;
    void* m_pSecond = nullptr;
};
