// CWksurf::GetOrCreateCluster: a cluster is made once for its id and found
// again by it, in any order of ids, with the per-cluster records (extents and
// remembered selection) kept in step with the list.
#include "kstIO/Wksurf.h"

#include "kstIO/ViewCluster.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace
{

TEST(WksurfClusterLookupTest, EachIdHasOneClusterInTheOrderMade)
{
    CWksurf model;
    std::mt19937 random(7);
    std::map<int, CViewCluster*> made;
    std::vector<int> order;
    for (int i = 0; i < 5000; ++i)
    {
        // Ids repeat, go negative and jump about.
        const int id = static_cast<int>(random() % 1500) - 300;
        CViewCluster* cluster = model.GetOrCreateCluster(id);
        ASSERT_NE(cluster, nullptr);
        EXPECT_EQ(cluster->GetId(), id);
        const auto [entry, bNew] = made.emplace(id, cluster);
        if (bNew)
            order.push_back(id);
        else
            EXPECT_EQ(entry->second, cluster) << "id " << id;
    }
    ASSERT_EQ(model.GetClusterCount(), static_cast<int>(made.size()));
    for (int index = 0; index < model.GetClusterCount(); ++index)
    {
        EXPECT_EQ(model.GetCluster(index)->GetId(), order[static_cast<std::size_t>(index)]);
        EXPECT_EQ(model.GetCluster(index), made[order[static_cast<std::size_t>(index)]]);
        // Every cluster has its records, whenever it was made.
        EXPECT_TRUE(model.GetClusterExtents(index).IsEmpty());
        EXPECT_FALSE(model.IsRemembered(index));
    }
}

} // namespace
