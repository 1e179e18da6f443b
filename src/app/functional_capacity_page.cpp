/*
 * Shows the lift test page: the workspace's models, the trials that belong to one of them, and a
 * tree of scripted processing steps. Free functions turn plain model and file records into table
 * rows and summary texts, while the widget reaches the workspace only through the interface passed
 * to its constructor. OnSetActive fills the lists, and running a step or assigning a tag refreshes
 * the models and trials again. The data folder field is shared state: it is written from the
 * model's name and read back to find the file behind a trial row.
 */
#include "app/functional_capacity_page.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "core/scoped_value.h"
#include "controls/qt_text.h"
#include "core/strings.h"

namespace kw::app {

namespace {

// The order is a contract: index i is the flag TrialRow::events[i] and the trial table's column 2
// + i, so the column headers must follow the same order.
const char* const kEvents[] = {"START", "DOWN", "BOTTOM", "UP", "TOP"};
// The order sets the priority in LiftTag when a file carries several of these tags.
const char* const kLiftTags[] = {"FTW", "KTW", "WTO"};

bool ContainsNoCase(const std::vector<std::string>& list, const std::string& text) {
  for (const auto& item : list)
    if (CompareNoCase(item, text) == 0) return true;
  return false;
}

// Reuses the separator the folder itself ends up using, so "/data/lift" gives '/' and "C:\data"
// gives '\'. A name without one falls back to the backslash.
char SeparatorOf(const std::string& name) {
  const auto at = name.find_last_of("\\/");
  return at == std::string::npos ? '\\' : name[at];
}

}  // namespace

const std::vector<std::string>& ExpectedMarkers() {
  static const std::vector<std::string> markers = {"L4",   "LANK", "LELB", "LFOO", "LHAN", "LHIP",
                                                   "LKNE", "LSHO", "NECK", "RANK", "RELB", "RFOO",
                                                   "RHAN", "RHIP", "RKNE", "ROFF", "RSHO"};
  return markers;
}

const std::vector<std::string>& ExpectedSegments() {
  static const std::vector<std::string> segments = {"RPV", "RTH", "LTH", "RSK", "LSK", "RFT", "LFT", "RTA",
                                                    "RAR", "LAR", "RFA", "LFA", "RHA", "LHA", "RHE"};
  return segments;
}

// Returns the table's spelling, not the file's, and the first match in table order: the tags "WTO"
// and "ftw" give "FTW". The result is empty when no lift tag is present.
std::string LiftTag(const std::vector<std::string>& tags) {
  for (const char* tag : kLiftTags)
    if (ContainsNoCase(tags, tag)) return tag;
  return {};
}

// Cuts at the last separator of either kind: "C:\lift\s01.c3d" gives "C:\lift". A name without a
// separator comes back whole.
std::string DataFolderOf(const std::string& modelName) {
  const auto at = modelName.find_last_of("\\/");
  return at == std::string::npos ? modelName : modelName.substr(0, at);
}

std::vector<TrialRow> TrialRows(const CapacityModel& model, const std::vector<CapacityFile>& files) {
  std::vector<TrialRow> rows;
  for (const auto& file : files) {
    // A file belongs to the model whose name it gives as its calibration file, ignoring case. The
    // empty test keeps unassigned files from matching a model with an empty name.
    if (file.calibrationFileName.empty() || CompareNoCase(file.calibrationFileName, model.name) != 0) continue;
    TrialRow row;
    row.name = file.shortName;
    row.tag = LiftTag(file.tags);
    // Event labels must match exactly, case included. Other labels are ignored, and a repeated
    // label just sets the same flag again.
    for (int i = 0; i < 5; ++i)
      for (const auto& label : file.eventLabels)
        if (label == kEvents[i]) row.events[i] = true;
    rows.push_back(row);
  }
  return rows;
}

// Markers are matched without regard to case but segments exactly, so a target "lank" counts as
// LANK while a segment "rpv" does not count as RPV.
std::string StandingTrialSummary(const CapacityModel& model) {
  std::string text = "The following motion capture markers are expected in the Standing File\n\n";
  for (const auto& marker : ExpectedMarkers())
    text += marker + (ContainsNoCase(model.targetNames, marker) ? "\t\tFOUND" : "") + "\n";
  text += "\n\nThe following segments have been built\n\n";
  for (const auto& segment : ExpectedSegments()) {
    bool built = false;
    for (const auto& name : model.calibratedSegments) built = built || name == segment;
    text += segment + (built ? "\t\tYES" : "") + "\n";
  }
  return text;
}

std::string MovementTrialSummary(const std::string& path, const CapacityFile& file) {
  std::string text = "Movement Trial = " + path + "\nhas been assigned\nTAG = " + LiftTag(file.tags) + "\n\n";
  text += "The following motion capture markers are expected in the Movement File\n\n";
  for (const auto& marker : ExpectedMarkers())
    text += marker + (ContainsNoCase(file.targetLabels, marker) ? "\t\tFOUND" : "") + "\n";
  // Both conditions are needed: a file flagged as processed but with an empty history is reported
  // as not processed.
  if (file.hasProcessedL4 && !file.l4History.empty()) {
    text += "\n\nThe TARGETS have been processed as follows\n\n";
    for (const auto& step : file.l4History) text += step + "\n";
  } else {
    text += "\n\nThe TARGETS have NOT been processed\n\n";
  }
  return text;
}

}  // namespace kw::app

using namespace kw::app;

namespace {
QPushButton* Button(QWidget* parent, int id, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(QStringLiteral("IDC_%1").arg(id));
  return button;
}
}  // namespace

// Builds and connects the widgets but leaves the lists empty; OnSetActive fills them. The
// workspace is kept by reference and must outlive the page.
CFunctionalCapacityPP::CFunctionalCapacityPP(IFunctionalCapacityWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
  setObjectName("IDD_420");
  setWindowTitle("Functional Capacity (Lift Test)");
  steps_ = new QTreeWidget(this);
  steps_->setObjectName("IDC_2139");
  steps_->setHeaderHidden(true);
  trials_ = new QTreeWidget(this);
  trials_->setObjectName("IDC_2144");
  trials_->setRootIsDecorated(false);
  trials_->setSelectionMode(QAbstractItemView::SingleSelection);
  trials_->setSelectionBehavior(QAbstractItemView::SelectRows);
  trials_->header()->setSectionsMovable(true);
  // The name and tag take columns 0 and 1, followed by the five events. The width loop below
  // counts to 7 and must change with this table.
  const std::pair<const char*, int> columns[] = {{"Trial Name", 144}, {"TAG", 64}, {"START", 64}, {"DOWN", 64},
                                                 {"BOTTOM", 64},      {"UP", 64},  {"TOP", 64}};
  QStringList headers;
  for (const auto& c : columns) headers << c.first;
  trials_->setHeaderLabels(headers);
  for (int i = 0; i < 7; ++i) trials_->setColumnWidth(i, columns[i].second);
  dataFolder_ = new QLineEdit(this);
  dataFolder_->setObjectName("IDC_2143");
  models_ = new QListWidget(this);
  models_->setObjectName("IDC_2141");

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel("Existing Models in Workspace", this), 0, 0);
  grid->addWidget(models_, 1, 0);
  grid->addWidget(new QLabel("Current Data Folder", this), 2, 0);
  grid->addWidget(dataFolder_, 3, 0);
  grid->addWidget(new QLabel("Trials assigned to the Selected Model", this), 0, 1);
  grid->addWidget(trials_, 1, 1, 3, 1);
  auto* ftw = Button(this, 1034, "Assign TAG _ FTW _ Floor To Waist");
  auto* ktw = Button(this, 1035, "Assign TAG _ KTW _ Knee To Waist");
  auto* wto = Button(this, 1036, "Assign TAG _ WTO _ Waist To Overhead");
  grid->addWidget(ftw, 4, 1);
  grid->addWidget(ktw, 5, 1);
  grid->addWidget(wto, 6, 1);
  grid->addWidget(new QLabel("Command Processing Steps (Execute commands in Sequence)", this), 4, 0);
  grid->addWidget(steps_, 5, 0, 2, 1);
  auto* execute = Button(this, 2140, "Execute Selection");
  auto* info = Button(this, 1033, "Get Info on Selection");
  grid->addWidget(execute, 7, 0);
  grid->addWidget(info, 8, 0);

  connect(steps_, &QTreeWidget::itemDoubleClicked, this, [this] { ExecuteSelectedStep(); });
  connect(execute, &QPushButton::clicked, this, [this] {
    // The current item is noted before the step runs. The refresh that follows rebuilds models and
    // trials but not the step tree, so the item can still be used to advance. Double-clicking a
    // step runs it without advancing.
    QTreeWidgetItem* current = steps_->currentItem();
    if (!ExecuteSelectedStep() || !current) return;
    // After the last step of a category the item below can be the next category's header, for
    // which SelectedStep returns null, so another click there runs nothing.
    if (QTreeWidgetItem* next = steps_->itemBelow(current)) steps_->setCurrentItem(next);
  });
  connect(info, &QPushButton::clicked, this, [this] { ShowStepInfo(); });
  connect(models_, &QListWidget::currentRowChanged, this, [this] {
    // Clearing the list or setting its row in code also emits this signal. Without the guard a
    // refresh would switch the mode and show a summary the user did not ask for.
    if (!filling_) ShowStandingTrialSummary();
  });
  connect(trials_, &QTreeWidget::itemDoubleClicked, this, [this] { ShowMovementTrialSummary(); });
  connect(ftw, &QPushButton::clicked, this, [this] { AssignTag("FTW"); });
  connect(ktw, &QPushButton::clicked, this, [this] { AssignTag("KTW"); });
  connect(wto, &QPushButton::clicked, this, [this] { AssignTag("WTO"); });
}

void CFunctionalCapacityPP::OnSetActive() {
  RefreshModelsAndTrials();
  RefreshSteps();
}

void CFunctionalCapacityPP::RefreshModelsAndTrials() {
  // model points into this local list, so the list has to stay in scope until the trial rows are
  // built.
  const auto models = workspace_.Models();
  const CapacityModel* model = nullptr;
  {
    const kw::core::ScopedValue fillingNow(filling_, true);
    models_->clear();
    for (const auto& each : models) models_->addItem(Q(each.shortName));
    // A single model needs no choice: it is made active at once, without selecting its row.
    if (models.size() == 1) {
      model = &models.front();
      workspace_.SetActiveModel(model->name);
    } else {
      // With several models the one chosen in the list earlier stays chosen.
      for (size_t i = 0; i < models.size(); ++i) {
        if (!chosenModel_.empty() && models[i].name == chosenModel_) {
          model = &models[i];
          models_->setCurrentRow(static_cast<int>(i));
        }
      }
    }
  }
  if (!model) {
    workspace_.RefreshModelessWindows();
    return;
  }
  // SelectedTrialFile reads this text back, so editing the field changes which file a trial row
  // leads to.
  dataFolder_->setText(Q(DataFolderOf(model->name)));
  trials_->clear();
  for (const auto& row : TrialRows(*model, workspace_.Files())) {
    auto* item = new QTreeWidgetItem(trials_);
    item->setText(0, Q(row.name));
    item->setText(1, Q(row.tag));
    for (int i = 0; i < 5; ++i)
      if (row.events[i]) item->setText(2 + i, "YES");
  }
  workspace_.RefreshModelessWindows();
}

// Groups the steps under one header per category, in the order the categories first appear. Steps
// keep their relative order within a category, which SelectedStep depends on.
void CFunctionalCapacityPP::RefreshSteps() {
  steps_->clear();
  for (const auto& step : steps) {
    QTreeWidgetItem* header = nullptr;
    for (int i = 0; i < steps_->topLevelItemCount(); ++i)
      if (steps_->topLevelItem(i)->text(0) == Q(step.category)) header = steps_->topLevelItem(i);
    if (!header) {
      header = new QTreeWidgetItem(steps_, {Q(step.category)});
      header->setExpanded(false);
    }
    new QTreeWidgetItem(header, {Q("     " + step.displayName)});
  }
}

// Finds the step by its position among the steps of its category, since the shown text is
// indented. For the third child, position goes 2, 1, 0 while other categories are skipped, and the
// step met at 0 is returned. This holds only while steps is unchanged since RefreshSteps; the
// pointer refers into steps.
const ProtocolStep* CFunctionalCapacityPP::SelectedStep() const {
  const QTreeWidgetItem* item = steps_->currentItem();
  if (!item || !item->parent()) return nullptr;  // nothing, or a category header
  const std::string category = item->parent()->text(0).toStdString();
  int position = item->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(item));
  for (const auto& step : steps) {
    if (step.category != category) continue;
    if (position-- == 0) return &step;
  }
  return nullptr;
}

bool CFunctionalCapacityPP::ExecuteSelectedStep() {
  const ProtocolStep* step = SelectedStep();
  // False means that no script was started, which also keeps the Execute button from advancing.
  if (!step || step->scriptFile.empty()) return false;
  workspace_.RunScript(step->scriptFile);
  RefreshModelsAndTrials();
  return true;
}

void CFunctionalCapacityPP::ShowStepInfo() {
  const ProtocolStep* step = SelectedStep();
  if (!step || step->scriptFile.empty()) return;
  std::string text;
  for (const auto& command : workspace_.ReadScriptCommands(step->scriptFile)) text += command + "\n\n";
  workspace_.ShowText(step->displayName, text);
}

void CFunctionalCapacityPP::ShowStandingTrialSummary() {
  const int row = models_->currentRow();
  const auto models = workspace_.Models();
  // The models are fetched afresh, so the row is checked against the new count; it is -1 when
  // nothing is selected. The row counts on the same model order as when the list was filled.
  if (row < 0 || row >= static_cast<int>(models.size())) return;
  const CapacityModel& model = models[static_cast<size_t>(row)];
  // Remembered by full name so that the next refresh can select this model again among several.
  chosenModel_ = model.name;
  workspace_.SwitchToMode(2);
  workspace_.SetActiveModel(model.name);
  workspace_.ShowText("Standing Trial Summary - " + model.shortName, StandingTrialSummary(model));
  workspace_.RefreshModelessWindows();
}

// The result points into files, which the caller supplies and must keep alive and unchanged while
// using it. The path is rebuilt from folder and row: "C:\lift" and "t1.c3d" give "C:\lift\t1.c3d",
// compared without regard to case.
const CapacityFile* CFunctionalCapacityPP::SelectedTrialFile(std::vector<CapacityFile>& files) const {
  const QTreeWidgetItem* item = trials_->currentItem();
  if (!item) return nullptr;
  const std::string folder = dataFolder_->text().toStdString();
  const std::string path = folder + SeparatorOf(folder) + item->text(0).toStdString();
  files = workspace_.Files();
  for (const auto& file : files)
    if (CompareNoCase(file.name, path) == 0) return &file;
  return nullptr;
}

void CFunctionalCapacityPP::ShowMovementTrialSummary() {
  std::vector<CapacityFile> files;
  const CapacityFile* file = SelectedTrialFile(files);
  if (!file) return;
  // The row's text and the folder are read before the mode switch, so the summary does not depend
  // on what the switch does to the page.
  const std::string trial = trials_->currentItem()->text(0).toStdString();
  const std::string folder = dataFolder_->text().toStdString();
  const CapacityFile chosen = *file;
  workspace_.SwitchToMode(1);
  workspace_.SelectFile(chosen.name);
  workspace_.ShowText("Movement Trial Summary - " + trial,
                      MovementTrialSummary(folder + SeparatorOf(folder) + trial, chosen));
  workspace_.RefreshModelessWindows();
}

void CFunctionalCapacityPP::AssignTag(const std::string& tag) {
  std::vector<CapacityFile> files;
  const CapacityFile* file = SelectedTrialFile(files);
  if (!file) return;
  const std::string name = file->name;
  // The three lift tags exclude one another, so all are removed first. If FTW stayed on a file
  // given WTO, LiftTag would still report FTW. Other tags are left alone.
  for (const char* old : {"FTW", "KTW", "WTO"}) workspace_.RemoveTag(name, old);
  workspace_.AddTag(name, tag);
  RefreshModelsAndTrials();
}
