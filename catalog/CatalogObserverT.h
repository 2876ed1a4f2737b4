#pragma once
// CCatalogObserver<T>: a view of class T that observes a catalog model. It
// forgets the model when the model goes and leaves the model's observer
// list when it goes itself.

#include "catalog/CatalogModel.h"
#include "catalog/CatalogObserver.h"

template <class T>
class CCatalogObserver : public T, public ICatalogObserver
{
public:
    ~CCatalogObserver() override
    {
        if (m_pModel != nullptr)
            m_pModel->RemoveObserver(this);
    }

    [[nodiscard]] CCatalogModel* GetModel() const override { return m_pModel; }
    void SetModel(CCatalogModel* pModel) override { m_pModel = pModel; }
    void OnMenuShown(const std::shared_ptr<CCatMenu>&, bool) override {}
    void OnModelChanged(int what, int) override
    {
        if (what == changeModelGone)
            m_pModel = nullptr;
    }

protected:
    CCatalogObserver() = default;

    CCatalogModel* m_pModel = nullptr;
};
