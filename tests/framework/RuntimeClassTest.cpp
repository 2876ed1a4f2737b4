// Run-time classes: derivation, creation, and the registry by name.
#include "framework/RuntimeClass.h"
#include "framework/Archive.h"
#include "framework/Object.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// A class with run-time information but no way to be created: the middle link of the chain
// CRtCircle, CRtShape, CObject that the tests walk.
class CRtShape : public CObject
{
    DECLARE_DYNAMIC(CRtShape)
};
IMPLEMENT_DYNAMIC(CRtShape, CObject)

class CRtCircle : public CRtShape
{
    DECLARE_DYNCREATE(CRtCircle)

public:
    // Read back after CreateObject, where 1.0 shows that the constructor really ran.
    double m_radius = 1.0;
};
IMPLEMENT_DYNCREATE(CRtCircle, CRtShape)

class CRtSymbol : public CObject
{
    DECLARE_SERIAL(CRtSymbol)
};
// The flag and the number share m_wSchema, so a comparison with plain 4 would fail.
IMPLEMENT_SERIAL(CRtSymbol, CObject, VERSIONABLE_SCHEMA | 4)

class CRtUnregistered : public CObject
{
    // Has everything a serial class needs but is never passed to Register, so a lookup by its name
    // must come back null.
    DECLARE_SERIAL(CRtUnregistered)
};
IMPLEMENT_SERIAL(CRtUnregistered, CObject, 1)

TEST(RuntimeClass, DescribesTheClass)
{
    const CRuntimeClass* circle = RUNTIME_CLASS(CRtCircle);
    EXPECT_STREQ(circle->m_lpszClassName, "CRtCircle");
    EXPECT_EQ(circle->m_nObjectSize, static_cast<int>(sizeof(CRtCircle)));
    EXPECT_EQ(circle->m_pBaseClass, RUNTIME_CLASS(CRtShape));
    EXPECT_EQ(RUNTIME_CLASS(CRtShape)->m_pBaseClass, RUNTIME_CLASS(CObject));
    // The null base ends the chain, and with it a walk up from a derived class.
    EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CRtSymbol)->m_wSchema, VERSIONABLE_SCHEMA | 4);
}

TEST(RuntimeClass, DerivationFollowsTheBaseChain)
{
    CRtCircle circle;
    // Asked through the base type, so the answers must come from the object and not from the type
    // of the reference.
    const CObject& asObject = circle;
    EXPECT_EQ(asObject.GetRuntimeClass(), RUNTIME_CLASS(CRtCircle));
    EXPECT_TRUE(asObject.IsKindOf(RUNTIME_CLASS(CRtCircle)));
    EXPECT_TRUE(asObject.IsKindOf(RUNTIME_CLASS(CRtShape)));
    EXPECT_TRUE(asObject.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(asObject.IsKindOf(RUNTIME_CLASS(CRtSymbol)));
    EXPECT_FALSE(asObject.IsKindOf(nullptr));
    // Derivation goes upwards only: a base is not derived from its own subclass.
    EXPECT_FALSE(RUNTIME_CLASS(CRtShape)->IsDerivedFrom(RUNTIME_CLASS(CRtCircle)));
}

TEST(RuntimeClass, OnlyDynCreateAndSerialClassesCanBeCreated)
{
    EXPECT_EQ(RUNTIME_CLASS(CRtShape)->CreateObject(), nullptr);
    std::unique_ptr<CObject> circle(RUNTIME_CLASS(CRtCircle)->CreateObject());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->GetRuntimeClass(), RUNTIME_CLASS(CRtCircle));
    EXPECT_EQ(static_cast<CRtCircle*>(circle.get())->m_radius, 1.0);

    // Being creatable is not enough: only the serial macros make a class serializable.
    EXPECT_FALSE(circle->IsSerializable());
    CRtSymbol symbol;
    EXPECT_TRUE(symbol.IsSerializable());
}

TEST(RuntimeClass, TheRegistryFindsRegisteredClassesAndAliasesByName)
{
    // Registration is explicit and must come before the lookups below; declaring a class does not
    // enter it.
    CRuntimeClass::Register({RUNTIME_CLASS(CRtCircle), RUNTIME_CLASS(CRtSymbol)});
    CRuntimeClass::RegisterAlias("XRtOldSymbol", RUNTIME_CLASS(CRtSymbol));

    EXPECT_EQ(CRuntimeClass::FromName("CRtCircle"), RUNTIME_CLASS(CRtCircle));
    EXPECT_EQ(CRuntimeClass::FromName(L"CRtSymbol"), RUNTIME_CLASS(CRtSymbol));
    // An alias leads to the same CRuntimeClass, so the object created from it further down reports
    // CRtSymbol and not the old name.
    EXPECT_EQ(CRuntimeClass::FromName("XRtOldSymbol"), RUNTIME_CLASS(CRtSymbol));
    // Names are exact: case and unregistered classes do not match.
    EXPECT_EQ(CRuntimeClass::FromName("crtcircle"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CRtUnregistered"), nullptr);
    // The cast picks the narrow-string overload, since a bare nullptr would suit the wide one as
    // well.
    EXPECT_EQ(CRuntimeClass::FromName(static_cast<LPCSTR>(nullptr)), nullptr);

    std::unique_ptr<CObject> created(CRuntimeClass::CreateObject("XRtOldSymbol"));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetRuntimeClass(), RUNTIME_CLASS(CRtSymbol));
    EXPECT_EQ(CRuntimeClass::CreateObject("XRtNothing"), nullptr);
}

TEST(RuntimeClass, RegisteringANameAgainReplacesItsClass)
{
    CRuntimeClass::RegisterAlias("XRtMoving", RUNTIME_CLASS(CRtCircle));
    // The later call wins without an error, so the order of registrations decides what a shared
    // name means.
    CRuntimeClass::RegisterAlias("XRtMoving", RUNTIME_CLASS(CRtSymbol));
    EXPECT_EQ(CRuntimeClass::FromName("XRtMoving"), RUNTIME_CLASS(CRtSymbol));
}

} // namespace
