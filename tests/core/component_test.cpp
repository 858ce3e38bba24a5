/*
 * Checks the order in which owned components are destroyed and that a deleted one leaves its
 * owner, with a probe that logs its name as it goes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/core/Component.h"

namespace {

// Shared by the tests, so each clears it first.
std::vector<std::string> destroyed;

class Probe : public tk::TComponent {
 public:
  Probe(tk::TComponent* owner, std::string name) : TComponent(owner) { SetName(std::move(name)); }
  ~Probe() override { destroyed.push_back(Name()); }
};

TEST(Component, OwnerDestroysWhatItOwnsLastCreatedFirst) {
  destroyed.clear();
  auto* root = new Probe(nullptr, "root");
  new Probe(root, "a");
  auto* b = new Probe(root, "b");
  new Probe(b, "b1");
  new Probe(root, "c");
  // Deleting b takes b1 along before the root goes on to a.
  delete root;
  // Each destructor body runs before its owned components go.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"root", "c", "b", "b1", "a"}));
}

TEST(Component, DestroyedChildLeavesItsOwner) {
  destroyed.clear();
  Probe root(nullptr, "root");
  auto* a = new Probe(&root, "a");
  new Probe(&root, "b");
  delete a;
  ASSERT_EQ(root.ComponentCount(), 1);
  EXPECT_EQ(root.FindComponent("b"), root.Components()[0]);
  EXPECT_EQ(root.FindComponent("a"), nullptr);
}

}  // namespace
