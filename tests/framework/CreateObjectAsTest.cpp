// Creating an object of a run-time class as a given type.
#include "framework/CreateObjectAs.h"

#include <gtest/gtest.h>

namespace
{

// Checks what CreateObjectAs returns for a run-time class and who owns the object afterwards. The
// fixture zeroes two shared counters before each test, and CCoCounted's constructor and destructor
// raise them. The tests read them to tell an object that was not made from one that was made and
// deleted again. The small class tree supplies an exact match, a derived class, a sibling and a
// base.
int g_made = 0;
int g_deleted = 0;

// Counts its objects' lives, so that a test sees whether one was deleted.
class CCoCounted : public CObject
{
    // DECLARE_DYNAMIC gives type information but no creation by class, unlike DECLARE_DYNCREATE in
    // the derived classes; the last test relies on that.
    DECLARE_DYNAMIC(CCoCounted)

public:
    CCoCounted() { ++g_made; }
    ~CCoCounted() override { ++g_deleted; }
};
IMPLEMENT_DYNAMIC(CCoCounted, CObject)

class CCoShape : public CCoCounted
{
    DECLARE_DYNCREATE(CCoShape)
};
IMPLEMENT_DYNCREATE(CCoShape, CCoCounted)

class CCoCircle : public CCoShape
{
    DECLARE_DYNCREATE(CCoCircle)

public:
    double m_radius = 2.5;
};
IMPLEMENT_DYNCREATE(CCoCircle, CCoShape)

class CCoLabel : public CCoCounted
{
    DECLARE_DYNCREATE(CCoLabel)
};
IMPLEMENT_DYNCREATE(CCoLabel, CCoCounted)

class CreateObjectAsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_made = 0;
        g_deleted = 0;
    }
};

TEST_F(CreateObjectAsTest, AClassOfTheTypeGivesItsNewObjectOwnedByTheCaller)
{
    {
        std::unique_ptr<CCoShape> shape = CreateObjectAs<CCoShape>(RUNTIME_CLASS(CCoShape));
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->GetRuntimeClass(), RUNTIME_CLASS(CCoShape));
        EXPECT_EQ(g_made, 1);
        EXPECT_EQ(g_deleted, 0);
    }
    EXPECT_EQ(g_deleted, 1) << "the owner deletes the object";
}

TEST_F(CreateObjectAsTest, AClassDerivedFromTheTypeGivesItsObjectAsTheType)
{
    std::unique_ptr<CCoShape> shape = CreateObjectAs<CCoShape>(RUNTIME_CLASS(CCoCircle));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetRuntimeClass(), RUNTIME_CLASS(CCoCircle));
    // The cast relies on the object being a CCoCircle; the value 2.5 shows that the derived
    // constructor ran, not just the base one.
    EXPECT_EQ(static_cast<CCoCircle*>(shape.get())->m_radius, 2.5);
    EXPECT_EQ(g_made, 1);
    EXPECT_EQ(g_deleted, 0);
}

TEST_F(CreateObjectAsTest, AClassOfAnotherTypeGivesNullAndItsObjectIsDeleted)
{
    EXPECT_EQ(CreateObjectAs<CCoShape>(RUNTIME_CLASS(CCoLabel)), nullptr);
    EXPECT_EQ(g_made, 1) << "the object was made";
    EXPECT_EQ(g_deleted, 1) << "and deleted";

    // A base of the type is another type too.
    EXPECT_EQ(CreateObjectAs<CCoCircle>(RUNTIME_CLASS(CCoShape)), nullptr);
    // The counters run on within a test: one label and one shape make two.
    EXPECT_EQ(g_made, 2);
    EXPECT_EQ(g_deleted, 2);
}

TEST_F(CreateObjectAsTest, ANullClassOrOneThatCannotBeCreatedGivesNull)
{
    EXPECT_EQ(CreateObjectAs<CCoShape>(nullptr), nullptr);
    EXPECT_EQ(CreateObjectAs<CCoCounted>(RUNTIME_CLASS(CCoCounted)), nullptr);
    EXPECT_EQ(g_made, 0);
    EXPECT_EQ(g_deleted, 0);
}

} // namespace
