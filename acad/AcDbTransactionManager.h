#pragma once
// Transactions of the kit. Objects stay with their database in this kit, so a
// transaction keeps the set of objects it was given or opened, for the
// questions the import code asks (how many transactions are active, whether
// an object is held by one).

#include "acad/AcDbObject.h"

#include <set>
#include <vector>

class AcTransaction
{
public:
    [[nodiscard]] bool holds(const AcDbObject* object) const
    {
        return m_objects.count(object) != 0;
    }
    void add(const AcDbObject* object) { m_objects.insert(object); }

private:
    std::set<const AcDbObject*> m_objects;
};

class AcDbTransactionManager
{
public:
    AcDbTransactionManager() = default;
    AcDbTransactionManager(const AcDbTransactionManager&) = delete;
    AcDbTransactionManager& operator=(const AcDbTransactionManager&) = delete;

    AcTransaction* startTransaction();
    [[nodiscard]] Acad::ErrorStatus endTransaction();
    [[nodiscard]] Acad::ErrorStatus abortTransaction();
    [[nodiscard]] int numActiveTransactions() const noexcept
    {
        return static_cast<int>(m_transactions.size());
    }
    // Opens the object and lets the innermost transaction hold it.
    [[nodiscard]] Acad::ErrorStatus getObject(AcDbObject*& object, AcDbObjectId id,
                                              AcDb::OpenMode mode, bool openErased = false);
    // eAlreadyInTransaction when a transaction holds the object already.
    [[nodiscard]] Acad::ErrorStatus addNewlyCreatedDBRObject(AcDbObject* object, bool add = true);
    [[nodiscard]] bool isResident(const AcDbObject* object) const;

private:
    std::vector<AcTransaction> m_transactions;
};
