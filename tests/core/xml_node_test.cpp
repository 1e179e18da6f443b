/*
 * Checks XmlNode, a handle on reference-counted node data. Copies of a handle share the data, so a
 * change made through one is seen through the others, and data lives on while a handle or its
 * parent holds it. Lookups answer with an empty handle or a null pointer when nothing matches,
 * which lets calls be chained without checks. Links to a parent don't keep it alive.
 */
#include "core/xml_node.h"

#include <gtest/gtest.h>

#include "xml_test_support.h"

namespace {

using kw::xmltest::Dump;

TEST(XmlNode, EmptyNodeAnswersEverythingEmpty) {
  XmlNode empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.GetName(), nullptr);
  EXPECT_EQ(empty.ChildNodeCount(), 0);
  EXPECT_TRUE(empty.GetChildNode(0).IsEmpty());
  EXPECT_TRUE(empty.GetChildNode("a").IsEmpty());
  EXPECT_EQ(empty.GetAttribute("a"), nullptr);
  EXPECT_EQ(empty.GetText(0), nullptr);
  // Changing calls on an empty handle are accepted and have no effect.
  EXPECT_TRUE(empty.AddChild("a").IsEmpty());
  empty.AddText("t");
  empty.AddAttribute("x", "1");
  empty.DeleteNode();
  EXPECT_EQ(empty.CreateXmlString(), "");
}

TEST(XmlNode, LookupsByNameIndexAndPosition) {
  const XmlNode top = XmlNode::ParseString("<r><s n='1'/><t/><S n='2'/><s n='3'/></r>");
  EXPECT_EQ(top.ChildNodeCount(), 4);
  // Names are compared without regard to case, so the S element counts as an s.
  EXPECT_EQ(top.ChildCount("s"), 3);
  EXPECT_EQ(top.ChildCount("x"), 0);
  EXPECT_STREQ(top.GetChildNode(1).GetName(), "t");
  EXPECT_TRUE(top.GetChildNode(4).IsEmpty());
  EXPECT_TRUE(top.GetChildNode(-1).IsEmpty());

  // The position is both input and output: the search starts there and leaves it one past the
  // match. It goes 0, 1, 3, 4, stepping over t at index 1, and stays at 4 when nothing more is
  // found.
  int position = 0;
  EXPECT_STREQ(top.GetChildNode("s", &position).GetAttribute("n"), "1");
  EXPECT_EQ(position, 1);
  EXPECT_STREQ(top.GetChildNode("s", &position).GetAttribute("n"), "2");
  EXPECT_EQ(position, 3);
  EXPECT_STREQ(top.GetChildNode("s", &position).GetAttribute("n"), "3");
  EXPECT_TRUE(top.GetChildNode("s", &position).IsEmpty());
  EXPECT_EQ(position, 4);

  EXPECT_STREQ(top.GetChildNode("s", 0).GetAttribute("n"), "1");
  EXPECT_STREQ(top.GetChildNode("s", 1).GetAttribute("N"), "2");
  EXPECT_STREQ(top.GetChildNode("s", 2).GetAttribute("n"), "3");
  EXPECT_TRUE(top.GetChildNode("s", 3).IsEmpty());
  // Index -1 asks for the last match.
  EXPECT_STREQ(top.GetChildNode("s", -1).GetAttribute("n"), "3");
  EXPECT_TRUE(top.GetChildNode("x", -1).IsEmpty());
}

TEST(XmlNode, AttributesWithPositionsAndNullValues) {
  const XmlNode a = XmlNode::ParseString("<a v='1' flag V='2'/>");
  EXPECT_EQ(a.AttributeCount(), 3);
  int position = 0;
  EXPECT_STREQ(a.GetAttribute("v", &position), "1");
  EXPECT_EQ(position, 1);
  EXPECT_STREQ(a.GetAttribute("v", &position), "2");
  EXPECT_EQ(position, 3);
  EXPECT_EQ(a.GetAttribute("v", &position), nullptr);
  // An attribute without a value reads as null, just like a missing one; GetAttributeAt tells them
  // apart.
  EXPECT_EQ(a.GetAttribute("flag"), nullptr);
  ASSERT_NE(a.GetAttributeAt(1), nullptr);
  EXPECT_EQ(a.GetAttributeAt(1)->name, "flag");
  EXPECT_FALSE(a.GetAttributeAt(1)->value.has_value());
  EXPECT_EQ(a.GetAttributeAt(3), nullptr);
}

TEST(XmlNode, BuildingAndUpdating) {
  XmlNode top = XmlNode::ParseString("<a/>");
  XmlNode b = top.AddChild("b");
  b.AddAttribute("x", "1");
  // X finds the existing x, whose spelling is kept, while y is new and is added without a value.
  b.UpdateAttribute("X", "2");
  b.UpdateAttribute("y", nullptr);
  b.UpdateText("first");
  // UpdateText replaces the first text or adds one if there is none, so "first" is gone; AddText
  // appends.
  b.UpdateText("second");
  b.AddText("third");
  top.AddClear("c<d");
  top.AddClear("note", "<!--", "-->");
  top.AddText("tail");
  EXPECT_EQ(Dump(top), "a{b[x=2,y]{\"second\",\"third\"},<![CDATA[c<d]]>,<!--note-->,\"tail\"}");
  EXPECT_TRUE(b.GetParentNode().IsSameNode(top));
  EXPECT_FALSE(top.GetClear(0)->value->empty());
  top.AddClear("");
  // An empty text is stored as no value, but the section still takes index 2.
  EXPECT_FALSE(top.GetClear(2)->value.has_value());
}

TEST(XmlNode, DeleteNodeFixesOrderAndEmptiesRemainingHandles) {
  XmlNode top = XmlNode::ParseString("<r><a/>t<b><c/></b><d/></r>");
  XmlNode b = top.GetChildNode("b");
  XmlNode c = b.GetChildNode(0);
  b.DeleteNode();
  EXPECT_EQ(Dump(top), "r{a,\"t\",d}");
  // Later children move up: d was child 2 and is now child 1.
  EXPECT_STREQ(top.GetChildNode(1).GetName(), "d");
  EXPECT_EQ(b.GetName(), nullptr);
  EXPECT_EQ(b.ChildNodeCount(), 0);
  EXPECT_TRUE(b.GetParentNode().IsEmpty());
  // A handle on a grandchild keeps its data, detached.
  EXPECT_STREQ(c.GetName(), "c");
  EXPECT_TRUE(c.GetParentNode().IsEmpty());
  top.GetChildNode(0).DeleteNode();
  top.AddChild("e");
  EXPECT_EQ(Dump(top), "r{\"t\",d,e}");
}

TEST(XmlNode, HandlesShareDataAndOutliveTheirParents) {
  XmlNode child;
  {
    XmlNode top = XmlNode::ParseString("<r><a x='1'/></r>");
    child = top.GetChildNode(0);
    XmlNode copy = child;
    XmlNode moved = std::move(copy);
    EXPECT_TRUE(moved.IsSameNode(child));
    // The moved-from copy no longer counts. The parent and moved go at the end of this block,
    // which leaves child as the only holder.
    EXPECT_EQ(child.Data()->refCount, 3);  // the parent, child and moved
  }
  EXPECT_EQ(child.Data()->refCount, 1);
  EXPECT_TRUE(child.GetParentNode().IsEmpty());
  EXPECT_STREQ(child.GetAttribute("x"), "1");
  XmlNode& same = child;
  // With a count of 1, releasing the old data before taking the new would free the node being
  // assigned.
  child = same;  // self-assignment keeps the data
  EXPECT_STREQ(child.GetName(), "a");
}

TEST(XmlNode, DeepBuiltTreeIsFreedWithoutRecursion) {
  XmlNode top = XmlNode::ParseString("<r/>");
  XmlNode n = top;
  for (int i = 0; i < 200000; ++i) n = n.AddChild("n");
  // The handle on the deepest node goes first, so releasing top frees the whole chain of 200000
  // nodes at once.
  n = XmlNode();
  top = XmlNode();  // must not overflow the stack
  SUCCEED();
}

}  // namespace
