#include "app/GraphicsWnd.h"

IMPLEMENT_DYNCREATE(CGraphicsWnd, CWnd)

void CGraphicsWnd::SetScene(IScene* pScene)
{
    m_pScene = pScene;
}

IScene* CGraphicsWnd::TakeScene()
{
    IScene* pScene = m_pScene;
    m_pScene = nullptr;
    return pScene;
}

IScene* CGraphicsWnd::GetScene()
{
    return m_pScene;
}

void* CGraphicsWnd::GetSecondPointer()
{
    return m_pSecond;
}
