// The plug-in list: a row per name with its tool tip, found without regard to case.
#include <gtest/gtest.h>

#include "controls/plugin_list_box.h"
#include "plugins/plugin_host.h"

TEST(PluginListBox, RowsCarryTheirToolTips) {
  CPluginListBox list;
  kw::plugins::DiscoveredPlugin described{"Stream", 3, "", "Streams markers.", {}, nullptr};
  kw::plugins::DiscoveredPlugin plain{"Other", 3, "", "", {}, nullptr};
  list.AddPlugin(described.name, CPluginListBox::ToolTipOf(described));
  list.AddPlugin(plain.name, CPluginListBox::ToolTipOf(plain));
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(list.ItemToolTip(0), "Streams markers.");
  EXPECT_EQ(list.ItemToolTip(1), "A data capture plug-in.");
  EXPECT_EQ(list.FindPlugin("other"), 1);
  EXPECT_EQ(list.FindPlugin("none"), -1);
  EXPECT_EQ(list.PluginAt(5), "");
  // A host without plug-ins empties the list.
  kw::plugins::CPluginHost host("", "");
  list.Fill(host);
  EXPECT_EQ(list.count(), 0);
}
