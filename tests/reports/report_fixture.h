// A workspace object list, the report mode and scratch settings for tests of the report view and
// its items; the view itself is the test's.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/scratch_folder.h"
#include "core/settings.h"
#include "reports/page_view.h"
#include "reports/report_item.h"
#include "reports/report_surface.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/object_list.h"

// Saves and restores the process-wide report state around a test.
class ReportGlobals {
 public:
  explicit ReportGlobals(int32_t mode)
      : savedObjects_(g_pObjList), savedMode_(g_ApplicationMode), savedOffset_(g_reportPageOffset) {
    g_ApplicationMode = mode;
    g_reportPageOffset = 0;
    kw::core::SetSettingsFilePath(scratch.File("settings.ini"));
    kw::reports::ClearDrawingProblems();
  }
  ~ReportGlobals() {
    g_pObjList = savedObjects_;
    g_ApplicationMode = savedMode_;
    g_reportPageOffset = savedOffset_;
    kw::core::SetSettingsFilePath("");
  }
  ReportGlobals(const ReportGlobals&) = delete;
  ReportGlobals& operator=(const ReportGlobals&) = delete;

  ScratchFolder scratch;

 private:
  CObjList* savedObjects_;
  int32_t savedMode_;
  int32_t savedOffset_;
};

class ReportTest : public ::testing::Test {
 protected:
  ReportTest() { g_pObjList = &objects; }
  ~ReportTest() override { objects.DeleteAll(); }

  template <class T>
  T& Add(int32_t page, int32_t column, int32_t row, int32_t columnSpan = 0, int32_t rowSpan = 0) {
    auto item = std::make_unique<T>();
    item->page = page;
    item->column = column;
    item->row = row;
    item->columnSpan = columnSpan;
    item->rowSpan = rowSpan;
    T& added = *item;
    objects.Add(std::move(item));
    return added;
  }

  ReportGlobals globals{kModeReport};
  CObjList objects;
};
