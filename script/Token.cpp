/*
 * Frees a tree without recursion: waiting nodes move to a heap list, and each one dies childless,
 * so its own destructor returns at once.
 */
#include "script/Token.h"

RToken::~RToken()
{
    if (items.empty())
        return;
    std::vector<RToken> pending = std::move(items);
    items.clear();
    while (!pending.empty()) {
        RToken node = std::move(pending.back());
        pending.pop_back();
        for (RToken& child : node.items)
            pending.push_back(std::move(child));
        node.items.clear();  // the moved-from children have no children left
    }
}
