/*
 * Checks which formats a drop target registers and accepts, and what it offers when a picture is
 * dragged, with the drag itself replaced by a callback.
 */
#include "controls/graph_drop_target.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMimeData>

namespace {

TEST(GraphDropTarget, TextIsFormatOneAndOtherNamesShareTheirNumber) {
  GraphDropTarget target;
  EXPECT_FALSE(target.AddFormat(""));
  EXPECT_TRUE(target.AddFormat("CF_TEXT"));
  EXPECT_TRUE(target.AddFormat("WMF"));
  EXPECT_TRUE(target.AddFormat("WMF"));
  ASSERT_EQ(target.formats.size(), 3u);
  EXPECT_EQ(target.formats[0], 1u);
  // Registered names are numbered from 0xC000 up, and one name gets one number in whatever case it
  // is written.
  EXPECT_GE(target.formats[1], 0xC000u);
  EXPECT_EQ(target.formats[1], target.formats[2]);
  EXPECT_EQ(target.formatNames, (std::vector<std::string>{"CF_TEXT", "WMF", "WMF"}));
  EXPECT_EQ(kw::controls::RegisterClipboardFormatName("wmf"), target.formats[1]);

  QMimeData text;
  text.setText("x");
  EXPECT_TRUE(target.Accepts(text));
  GraphDropTarget wmfOnly;
  wmfOnly.AddFormat("WMF");
  EXPECT_FALSE(wmfOnly.Accepts(text));
}

TEST(GraphDropTarget, DraggingAPictureOffersABitmapAndKeepsTheEffect) {
  GraphDropTarget target;
  QImage offered;
  target.runDrag = [&](QMimeData* data) {
    offered = qvariant_cast<QImage>(data->imageData());
    // The callback has to free the data it is given, so the image is copied out first.
    delete data;
    return Qt::CopyAction;
  };
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::red);
  EXPECT_TRUE(target.DragDib(picture));
  EXPECT_EQ(offered.size(), QSize(40, 30));
  EXPECT_EQ(target.lastDropEffect, static_cast<int>(Qt::CopyAction));
  EXPECT_FALSE(target.DragDib(QImage()));
}

}  // namespace
