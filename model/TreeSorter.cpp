#include "TreeSorter.h"

#include <algorithm>
#include <utility>
#include <vector>

std::unique_ptr<Node_Markable> TreeSorter::sort(Node_Markable *root, int level)
{
    auto sorted = std::make_unique<Node_Markable>();
    if (!root)
        return sorted;
    sorted->setText(root->getText());
    if (level < 1)
        return sorted;

    // Every node of the level is collected, so each node one level up gives
    // away all its children: take them in one go rather than one by one, which
    // would renumber a wide parent's children once per move.
    std::vector<Node_Markable *> parents{root};
    for (int l = 1; l < level; ++l) {
        std::vector<Node_Markable *> next;
        for (Node_Markable *parent : parents) {
            for (int c = 0; c < parent->childCount(); ++c)
                next.push_back(parent->childAt(c));
        }
        parents = std::move(next);
    }
    std::vector<std::unique_ptr<Node_Markable>> collected;
    for (Node_Markable *parent : parents) {
        for (auto &child : parent->takeChildren())
            collected.push_back(std::move(child));
    }

    std::stable_sort(collected.begin(), collected.end(),
                     [](const std::unique_ptr<Node_Markable> &a,
                        const std::unique_ptr<Node_Markable> &b) { return a->compareTo(*b) < 0; });
    for (auto &node : collected)
        sorted->add(std::move(node));
    return sorted;
}
