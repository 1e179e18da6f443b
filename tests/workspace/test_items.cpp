/*
 * Gives each test item class its runtime class, paired with its base.
 */
#include "test_items.h"

KW_IMPLEMENT_DYNCREATE(TestMotionFile, ZIdCapDataFile)
KW_IMPLEMENT_DYNCREATE(TestModel, KWObject)
KW_IMPLEMENT_DYNCREATE(TestQuorvinModel, TestModel)
KW_IMPLEMENT_DYNCREATE(TestReportItem, KWObject)
KW_IMPLEMENT_DYNCREATE(TestUnlistedItem, KWObject)
