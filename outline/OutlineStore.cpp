#include "OutlineStore.h"

namespace {

// The text's handle, asked for by the tree once the node is sure to be added.
struct StoreText {
    TextPool& texts;
    std::string_view text;
    [[gnu::always_inline]] TextPool::Handle operator()() const { return texts.Add(text); }
};

} // namespace

// One call per node, with the tree's and the pool's parts inlined.
OutlineStore::NodeIndex OutlineStore::AddRoot(std::string_view text) { return tree_.AddRoot(StoreText{texts_, text}); }

OutlineStore::NodeIndex OutlineStore::AddChild(NodeIndex parent, std::string_view text) {
    return tree_.AddChild(parent, StoreText{texts_, text});
}

void OutlineStore::Clear() {
    tree_.Clear();
    texts_.Clear();
}

void OutlineStore::Restart() {
    tree_.Restart();
    texts_.Restart();
}

void OutlineStore::Seal() {
    if (tree_.Sealed()) return;
    tree_.Seal(sealTrim_);
    if (sealTrim_ == OutlineTree::SealTrim::GiveBackRoom) texts_.Trim(); // gives memory back, cannot fail
}
