/*
 * Checks that building the fixture sets the global pointers, fills the GLOBAL frame-number row and
 * selects workspace mode.
 */
#include <gtest/gtest.h>

#include "document_fixture.h"

TEST(WorkspaceDocument, ConstructionPublishesTheSingletons) {
  DocumentFixture f;
  EXPECT_EQ(g_pDocument, f.document.get());
  EXPECT_EQ(g_pObjList, &f.document->m_ObjList);
  EXPECT_NE(g_pDataTable, nullptr);
  EXPECT_NE(g_pMainPipeline, nullptr);
  EXPECT_NE(g_pRecalcPipeline, nullptr);
  EXPECT_EQ(g_ApplicationMode, kModeWorkspace);
  CRow* frames = g_pDataTable->FindSignal("GLOBAL", "FRAMES", SignalTypes::FRAME_NUMBERS, false, "");
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(frames->samples.size(), 10000u);
  // Numbering counts from 1, so the last of 10000 samples is 10000.
  EXPECT_FLOAT_EQ(frames->samples.back(), 10000.0f);
}
