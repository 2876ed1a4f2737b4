#pragma once
// CWksurfScene: the scene that the 3D office view draws. It owns the loaded
// layout and draws it into whatever renderer the view gives it.

#include "render/IScene.h"

#include <memory>

class CWksurf;

class CWksurfScene : public IScene
{
public:
    CWksurfScene();
    ~CWksurfScene() override;
    CWksurfScene(const CWksurfScene&) = delete;
    CWksurfScene& operator=(const CWksurfScene&) = delete;

    // Deletes the previous model and takes the new one (null for none).
    void SetWksurf(std::unique_ptr<CWksurf> pModel);
    [[nodiscard]] CWksurf* GetWksurf() const noexcept { return m_pModel.get(); }

    // The model's 3D drawing; nothing without a model. The value is not used.
    void Render(IRenderer& renderer, int value) override;
    // Left as they are: the views take the office's box from the layout.
    void GetBounds(CPoint3& minimum, CPoint3& maximum) override;

private:
    std::unique_ptr<CWksurf> m_pModel;
};
