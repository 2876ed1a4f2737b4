#pragma once
// QPSTreeNode: the ordering graph of the queued transparent sets, built anew
// at each flush. An edge runs from a node to each node behind it (its
// children), so a walk that draws children first draws back to front.
//
// The root carries no set; it owns every node and the table of pair answers
// that the nodes share, so each pair of sets is tested at most once.

#include "framework/DeepDelList.h"
#include "render/QueuedPrimSet.h"

#include <cstdint>
#include <vector>

class IRenderer;

class QPSTreeNode
{
public:
    using NodeList = CTypedPtrList<CPtrList, QPSTreeNode*>;

    // The root of a graph for count sets; its pair table holds
    // count x (count - 1) / 2 answers, none computed yet.
    explicit QPSTreeNode(int setCount);
    QPSTreeNode(const QPSTreeNode&) = delete;
    QPSTreeNode& operator=(const QPSTreeNode&) = delete;

    // Root only: places the set below every node in front of it and above
    // every node behind it. The set stays the caller's.
    void Insert(XQueuedPrimSet* queued);

    // Root only: draws every set after all the sets behind it.
    void Draw(IRenderer& renderer);

    // The pair answer as seen from this node: qpsAInFront when this node's
    // set is in front of other's, qpsBInFront when other's is in front of
    // this one's. Raises the invalid-argument failure for a pair outside the
    // table.
    [[nodiscard]] XQueuedPrimSet::EQPSLocation Locate(QPSTreeNode& other);

    // The root's; empty for every other node.
    CDeepDelList<QPSTreeNode*> ownedNodes;
    NodeList parents;
    NodeList children;
    XQueuedPrimSet* set = nullptr;
    QPSTreeNode* root = nullptr;
    bool visited = false;
    std::int32_t count = 0;
    std::int32_t index = -1;
    // The root's; shared by every node through root.
    std::vector<XQueuedPrimSet::EQPSLocation> pairTable;

private:
    QPSTreeNode(QPSTreeNode& owner, XQueuedPrimSet* queued, std::int32_t nodeIndex);

    [[nodiscard]] QPSTreeNode& Root() noexcept { return root != nullptr ? *root : *this; }
    void ClearVisited() noexcept;

    void WalkBehind(QPSTreeNode& node);
    [[nodiscard]] bool WalkFront(QPSTreeNode& node);
    void RemoveEdgesToChildrenOf(QPSTreeNode& node);
    void DrawBehindFirst(IRenderer& renderer);
};
