#include "acad/AcDbTransactionManager.h"

AcTransaction* AcDbTransactionManager::startTransaction()
{
    m_transactions.emplace_back();
    return &m_transactions.back();
}

Acad::ErrorStatus AcDbTransactionManager::endTransaction()
{
    if (m_transactions.empty())
        return Acad::eNoActiveTransactions;
    m_transactions.pop_back();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTransactionManager::abortTransaction()
{
    // Changes are made in place by this kit; an abort ends the transaction.
    return endTransaction();
}

Acad::ErrorStatus AcDbTransactionManager::getObject(AcDbObject*& object, AcDbObjectId id,
                                                    AcDb::OpenMode mode, bool openErased)
{
    object = nullptr;
    if (m_transactions.empty())
        return Acad::eNoActiveTransactions;
    Acad::ErrorStatus es = acdbOpenAcDbObject(object, id, mode, openErased);
    if (es == Acad::eOk)
        m_transactions.back().add(object);
    return es;
}

Acad::ErrorStatus AcDbTransactionManager::addNewlyCreatedDBRObject(AcDbObject* object, bool add)
{
    if (!object)
        return Acad::eInvalidInput;
    if (m_transactions.empty())
        return Acad::eNoActiveTransactions;
    if (!add)
        return Acad::eOk;
    if (isResident(object))
        return Acad::eAlreadyInTransaction;
    m_transactions.back().add(object);
    return Acad::eOk;
}

bool AcDbTransactionManager::isResident(const AcDbObject* object) const
{
    for (const AcTransaction& t : m_transactions)
        if (t.holds(object))
            return true;
    return false;
}
