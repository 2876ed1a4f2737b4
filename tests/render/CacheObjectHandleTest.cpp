// RCXCacheObject handles, their shared counts, and the registry that lets
// handles read from archives share one count for one object.

#include "render/CacheObject.h"
#include "render/CrcRegistry.h"
#include "render/RenderStateCommands.h"
#include "tests/render/RenderArchiveHelpers.h"
#include "tests/support/ByteWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using kst::testdoc::ByteWriter;

// A stored drawing's two references to one cache object: the object in full
// (class index 1, object index 2), then a reference to object 2.
std::vector<std::uint8_t> TwoReferencesToOneObject()
{
    ByteWriter w;
    w.ClassRecord(3, "XCacheObject").Count(1);
    w.ClassRecord(1, "XRenderLineWidth").F32(2.0f);
    w.NullObject().NullObject().U8(0);
    w.ObjectReference(2);
    return w.Take();
}

std::vector<std::uint8_t> OneObject()
{
    ByteWriter w;
    w.ClassRecord(3, "XCacheObject").Count(0).NullObject().NullObject().U8(0);
    return w.Take();
}

class CacheObjectHandleTest : public ::testing::Test
{
protected:
    void SetUp() override { kst::rendertest::RegisterClassesOnce(); }

    static RCXCacheObject ReadOne()
    {
        RCXCacheObject handle;
        kst::rendertest::LoadWith(OneObject(), [&handle](CArchive& ar) { ar >> handle; });
        return handle;
    }

    CrcRegistry& registry = CrcRegistry::GetInstance();
};

TEST_F(CacheObjectHandleTest, CopiesShareOneCountAndTheLastOneDeletesTheObject)
{
    RCXCacheObject first = ReadOne();
    const XCacheObject* pObject = first.Get();
    ASSERT_TRUE(registry.IsRegistered(pObject));
    {
        RCXCacheObject second = first;
        EXPECT_TRUE(second.IsSameGroup(first));
        EXPECT_EQ(first.GetRefCount(), 2);
    }
    EXPECT_EQ(first.GetRefCount(), 1);
    EXPECT_TRUE(registry.IsRegistered(pObject));
    first.Release();
    EXPECT_FALSE(first);
    EXPECT_FALSE(registry.IsRegistered(pObject));
}

TEST_F(CacheObjectHandleTest, AssigningWithinTheGroupLeavesTheCountAlone)
{
    RCXCacheObject first;
    RCXCacheObject second = first;
    second = first;
    first = first;
    EXPECT_EQ(first.GetRefCount(), 2);

    RCXCacheObject other;
    second = other;
    EXPECT_EQ(first.GetRefCount(), 1);
    EXPECT_EQ(other.GetRefCount(), 2);
}

TEST_F(CacheObjectHandleTest, TwoReferencesInOneArchiveReadAsOneGroup)
{
    RCXCacheObject first;
    RCXCacheObject second;
    kst::rendertest::LoadWith(TwoReferencesToOneObject(),
                              [&](CArchive& ar) { ar >> first >> second; });
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_TRUE(first.IsSameGroup(second));
    EXPECT_EQ(first.GetRefCount(), 2);
    EXPECT_TRUE(first->HasCommands());
}

TEST_F(CacheObjectHandleTest, ReadingIntoASharedHandleLeavesTheOtherHandlesObjectAlone)
{
    RCXCacheObject shared;
    shared->AppendCommand(std::make_unique<XRenderLineWidth>(1.0f));
    RCXCacheObject reader = shared;
    kst::rendertest::LoadWith(OneObject(), [&reader](CArchive& ar) { ar >> reader; });
    EXPECT_NE(reader.Get(), shared.Get());
    EXPECT_EQ(shared.GetRefCount(), 1);
    EXPECT_EQ(reader.GetRefCount(), 1);
    EXPECT_TRUE(shared->HasCommands());
}

// Every way the last handle of a group can go must take the object out of the
// registry; otherwise a later object at the same address would join the freed
// group.
struct GroupEndCase
{
    const char* name;
    void (*end)(RCXCacheObject& handle);
};

class CacheObjectGroupEndTest : public ::testing::TestWithParam<GroupEndCase>
{
protected:
    void SetUp() override { kst::rendertest::RegisterClassesOnce(); }
};

TEST_P(CacheObjectGroupEndTest, TheRegistryForgetsTheObjectAndANewReadStartsItsOwnGroup)
{
    CrcRegistry& registry = CrcRegistry::GetInstance();
    auto handle = std::make_unique<RCXCacheObject>();
    kst::rendertest::LoadWith(OneObject(), [&handle](CArchive& ar) { ar >> *handle; });
    const XCacheObject* freed = handle->Get();
    ASSERT_TRUE(registry.IsRegistered(freed));

    GetParam().end(*handle);
    handle.reset();
    EXPECT_FALSE(registry.IsRegistered(freed));

    // The heap readily hands the freed address out again; whether or not it
    // does here, the new object's handle is a group of its own.
    RCXCacheObject next;
    kst::rendertest::LoadWith(OneObject(), [&next](CArchive& ar) { ar >> next; });
    EXPECT_EQ(next.GetRefCount(), 1);
    EXPECT_TRUE(registry.IsRegistered(next.Get()));
}

const GroupEndCase kGroupEnds[] = {
    {"Destroyed", [](RCXCacheObject&) {}},
    {"Released", [](RCXCacheObject& handle) { handle.Release(); }},
    {"AssignedAnother", [](RCXCacheObject& handle) { handle = RCXCacheObject(); }},
    {"ReadAgain",
     [](RCXCacheObject& handle)
     {
         ByteWriter w;
         w.NullObject();
         kst::rendertest::LoadWith(w.Take(), [&handle](CArchive& ar) { ar >> handle; });
     }},
};

INSTANTIATE_TEST_SUITE_P(Ends, CacheObjectGroupEndTest, ::testing::ValuesIn(kGroupEnds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CacheObjectHandleTest, AnObjectDeletedByAFailedReadIsNotLeftRegistered)
{
    const std::size_t before = registry.GetCount();
    ByteWriter w;
    // The second object record is cut short.
    w.ClassRecord(3, "XCacheObject").Count(0).NullObject().NullObject().U8(0);
    w.ObjectOfClass(1).Count(1);
    RCXCacheObject first;
    RCXCacheObject second;
    const auto failure = kst::rendertest::ArchiveFailure(
        [&] { kst::rendertest::LoadWith(w.Take(), [&](CArchive& ar) { ar >> first >> second; }); });
    EXPECT_EQ(failure, CArchiveException::endOfFile);
    EXPECT_FALSE(second);
    EXPECT_EQ(registry.GetCount(), before + 1);
    first.Release();
    EXPECT_EQ(registry.GetCount(), before);
}

} // namespace
