/*
 * Orders transparent sets in a graph and draws them back to front. Insert makes a node, lets
 * WalkBehind collect its children and WalkFront its parents, cuts the edges the new node makes
 * redundant, and then links both sides. The walks compare sets through Locate, which keeps each
 * answer in the root's table. They also share the visited flags, so ClearVisited has to run after
 * one walk before the next begins.
 */
#include "render/QPSTreeNode.h"

#include "framework/Exception.h"

#include <new>

namespace
{

void AddOnce(QPSTreeNode::NodeList& list, QPSTreeNode* node)
{
    if (list.Find(node) == nullptr)
        list.AddTail(node);
}

// A node that is not in the list is no error; RemoveEdgesToChildrenOf also tries edges that may
// not exist.
void RemoveFrom(QPSTreeNode::NodeList& list, QPSTreeNode* node)
{
    if (const POSITION position = list.Find(node); position != nullptr)
        list.RemoveAt(position);
}

// An undecided answer reads the same from both sides.
XQueuedPrimSet::EQPSLocation Swapped(XQueuedPrimSet::EQPSLocation answer) noexcept
{
    switch (answer)
    {
    case XQueuedPrimSet::qpsAInFront:
        return XQueuedPrimSet::qpsBInFront;
    case XQueuedPrimSet::qpsBInFront:
        return XQueuedPrimSet::qpsAInFront;
    default:
        return answer;
    }
}

} // namespace

// The arithmetic is 64-bit so that n * (n - 1) cannot overflow an int; 4 sets need 6 entries.
QPSTreeNode::QPSTreeNode(int setCount) : count(setCount)
{
    const std::int64_t n = setCount > 0 ? setCount : 0;
    try
    {
        pairTable.assign(static_cast<std::size_t>(n * (n - 1) / 2), XQueuedPrimSet::qpsNotComputed);
    }
    catch (const std::bad_alloc&)
    {
        AfxThrowMemoryException();
    }
}

QPSTreeNode::QPSTreeNode(QPSTreeNode& owner, XQueuedPrimSet* queued, std::int32_t nodeIndex)
    : set(queued), root(&owner), count(owner.count), index(nodeIndex)
{
}

XQueuedPrimSet::EQPSLocation QPSTreeNode::Locate(QPSTreeNode& other)
{
    QPSTreeNode& first = index < other.index ? *this : other;
    QPSTreeNode& second = index < other.index ? other : *this;
    const std::int64_t i = first.index;
    const std::int64_t j = second.index;
    std::vector<XQueuedPrimSet::EQPSLocation>& table = Root().pairTable;
    // Row i of the upper triangle holds the pairs with j from i + 1 to count - 1. For 4 sets, (0,
    // 1) is entry 0, (1, 2) is 4 + 2 - 3 = 3 and (2, 3) is 8 + 3 - 6 = 5.
    const std::int64_t entry = std::int64_t{count} * i + j - (i + 1) * (i + 2) / 2;
    // The root has index -1 and no set, so it cannot be compared; the walks test for a null set
    // before they call Locate.
    if (i < 0 || i == j || first.set == nullptr || second.set == nullptr || entry < 0 ||
        entry >= static_cast<std::int64_t>(table.size()))
        AfxThrowInvalidArgException();

    XQueuedPrimSet::EQPSLocation& answer = table[static_cast<std::size_t>(entry)];
    if (answer == XQueuedPrimSet::qpsNotComputed)
        answer = XQueuedPrimSet::Locate(*first.set, *second.set);
    return this == &first ? answer : Swapped(answer);
}

void QPSTreeNode::ClearVisited() noexcept
{
    QPSTreeNode& top = Root();
    top.visited = false;
    for (POSITION position = top.ownedNodes.GetHeadPosition(); position != nullptr;)
        top.ownedNodes.GetNext(position)->visited = false;
}

void QPSTreeNode::Insert(XQueuedPrimSet* queued)
{
    QPSTreeNode* node = nullptr;
    try
    {
        node = new QPSTreeNode(*this, queued, static_cast<std::int32_t>(ownedNodes.GetCount()));
    }
    catch (const std::bad_alloc&)
    {
        AfxThrowMemoryException();
    }
    // The root owns the node before the walks start, so an exception from Locate does not leak it.
    ownedNodes.AddTailOwned(std::unique_ptr<QPSTreeNode>(node));

    node->WalkBehind(*this);
    ClearVisited();
    (void)node->WalkFront(*this);
    ClearVisited();

    for (POSITION position = node->parents.GetHeadPosition(); position != nullptr;)
    {
        QPSTreeNode* parent = node->parents.GetNext(position);
        // With A in front of C, inserting B between them cuts the edge from A to C and leaves A to
        // B to C. The new node is linked to the parent only afterwards.
        node->RemoveEdgesToChildrenOf(*parent);
        ClearVisited();
        parent->children.AddTail(node);
    }
    for (POSITION position = node->children.GetHeadPosition(); position != nullptr;)
        node->children.GetNext(position)->parents.AddTail(node);
}

// Called on the new node: collects the nodes it is in front of, stopping at
// the first such node on each path since everything below it is behind too.
void QPSTreeNode::WalkBehind(QPSTreeNode& at)
{
    if (at.visited)
        return;
    at.visited = true;
    if (at.set != nullptr && at.Locate(*this) == XQueuedPrimSet::qpsBInFront)
    {
        AddOnce(children, &at);
        return;
    }
    for (POSITION position = at.children.GetHeadPosition(); position != nullptr;)
        WalkBehind(*at.children.GetNext(position));
}

// Called on the new node: collects the deepest nodes in front of it.
bool QPSTreeNode::WalkFront(QPSTreeNode& at)
{
    if (at.visited)
        return false;
    at.visited = true;
    bool placed = false;
    // The call stands left of the || so that every child is walked, even once one has placed the
    // node.
    for (POSITION position = at.children.GetHeadPosition(); position != nullptr;)
        placed = WalkFront(*at.children.GetNext(position)) || placed;
    if (placed)
        return true;
    // The root takes the node when no child did, so every node gets a parent and Draw can reach
    // it.
    if (at.set == nullptr || at.Locate(*this) == XQueuedPrimSet::qpsAInFront)
    {
        AddOnce(parents, &at);
        return true;
    }
    return false;
}

// Called on the new node: once it sits between at and its own children, the
// direct edges from at and at's ancestors to those children are implied.
void QPSTreeNode::RemoveEdgesToChildrenOf(QPSTreeNode& at)
{
    if (at.visited)
        return;
    at.visited = true;
    // A node both in front of and behind the new one keeps its edges.
    if (children.Find(&at) != nullptr)
        return;
    for (POSITION position = children.GetHeadPosition(); position != nullptr;)
    {
        QPSTreeNode* child = children.GetNext(position);
        RemoveFrom(at.children, child);
        RemoveFrom(child->parents, &at);
    }
    // Here at is not a child of the new node, so the removals leave at.parents unchanged during
    // this loop.
    for (POSITION position = at.parents.GetHeadPosition(); position != nullptr;)
        RemoveEdgesToChildrenOf(*at.parents.GetNext(position));
}

void QPSTreeNode::Draw(IRenderer& renderer)
{
    DrawBehindFirst(renderer);
    ClearVisited();
}

void QPSTreeNode::DrawBehindFirst(IRenderer& renderer)
{
    // A node with several parents is drawn once, at the first visit, and a cycle of edges ends
    // here.
    if (visited)
        return;
    visited = true;
    for (POSITION position = children.GetHeadPosition(); position != nullptr;)
        children.GetNext(position)->DrawBehindFirst(renderer);
    if (set != nullptr)
        set->Draw(renderer);
}
