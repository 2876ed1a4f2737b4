/*
 * Forwards drawing to the layout it owns, if there is one.
 */
#include "kstIO/WksurfScene.h"

#include "kstIO/Wksurf.h"

CWksurfScene::CWksurfScene() = default;

CWksurfScene::~CWksurfScene() = default;

void CWksurfScene::SetWksurf(std::unique_ptr<CWksurf> pModel)
{
    // This object is already owned, so the argument gives it up; otherwise two owners would delete
    // it.
    if (pModel.get() == m_pModel.get())
    {
        (void)pModel.release();
        return;
    }
    m_pModel = std::move(pModel);
}

void CWksurfScene::Render(IRenderer& renderer, int /*value*/)
{
    if (m_pModel)
        m_pModel->Render3D(renderer);
}

void CWksurfScene::GetBounds(CPoint3& /*minimum*/, CPoint3& /*maximum*/) {}
