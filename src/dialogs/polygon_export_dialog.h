// The dialog (486) of Export_Polygon_C3DFile: the file settings and the three Polygon mapping
// lists (segments, events, items), edited with the workspace's vocabulary.
#pragma once

#include <QDialog>

#include "commands/file_save_export/polygon_export_command.h"

class QComboBox;
class QLineEdit;
class QTreeWidget;

class CExportToPolygonDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CExportToPolygonDlg(PolygonExportDialogValues values, QWidget* parent = nullptr);
  // The values with the edits: the file settings as OK stored them, the lists as edited.
  const PolygonExportDialogValues& Values() const { return values_; }

  void OnOkClicked();
  void OnSegmentListClick();
  void OnEventListClick();
  void OnItemListClick();
  void OnAddSegment();
  void OnModifySegment();
  void OnAddEvent();
  void OnModifyEvent();
  void OnAddItem();
  void OnModifyItem();
  void OnSignalTypeChange();

 private:
  void RefreshMappingLists();
  void FillSignalChoices(int type, const std::string& signal, const std::string& folder);

  PolygonExportDialogValues values_;
  QLineEdit *file_, *destination_, *newFileName_, *suffix_, *endian_;
  QTreeWidget *segments_, *events_, *items_;
  QComboBox *segmentCode_, *segment_, *segmentDescription_;
  QComboBox *polygonEvent_, *event_, *context_, *eventDescription_, *subject_;
  QComboBox *item_, *type_, *signal_, *folder_;
};

namespace kw::dialogs {
void InstallPolygonExportDialog();
}
