/*
 * Holds the dialogs that edit page numbering, report options, a graph's legend and the format of
 * selected graphs. They fill their widgets from the view or graph when built and write back from
 * their button handlers. The options sheet also writes while it is open: leaving a tab validates
 * and stores it, so the sheet takes a snapshot at the start for Cancel to restore. The graph
 * format dialog can apply repeatedly to the current selection, and it leaves its check boxes in
 * the view for the next time it is built.
 */
#include "reports/ui/report_options_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdlib>

#include "controls/label_buddies.h"
#include "controls/number_fields.h"
#include "core/settings.h"
#include "core/strings.h"
#include "pipeline/interaction.h"
#include "pipeline/parameter_numbers.h"
#include "platform/user_interface.h"
#include "reports/graphs/graph2d.h"
#include "reports/report_image.h"
#include "reports/ui/dialog_controls.h"
#include "reports/ui/item_dialogs.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"

namespace kw::reports::ui {

using kw::reports::items::LayoutUpdate;

namespace {

QPushButton* PushButton(QWidget* parent, const char* text, int id) {
  auto* button = Named(new QPushButton(text, parent), id);
  // Push buttons in a QDialog are auto-default unless told otherwise; with this off, Enter in a
  // field does not press one of these side buttons.
  button->setAutoDefault(false);
  return button;
}

// The object names stay IDOK and IDCANCEL whatever the captions say, so Graph Format's Apply and
// Close buttons are found under the same names. The dialog is the connections' context, which ends
// them when it is destroyed.
void AddOkCancel(QDialog* dialog, QBoxLayout* layout, const std::function<void()>& ok, const std::function<void()>& cancel,
                 const char* okText = "OK", const char* cancelText = "Cancel") {
  auto* row = new QHBoxLayout;
  auto* okButton = new QPushButton(okText, dialog);
  okButton->setObjectName("IDOK");
  auto* cancelButton = new QPushButton(cancelText, dialog);
  cancelButton->setObjectName("IDCANCEL");
  row->addStretch();
  row->addWidget(okButton);
  row->addWidget(cancelButton);
  layout->addLayout(row);
  QObject::connect(okButton, &QPushButton::clicked, dialog, ok);
  QObject::connect(cancelButton, &QPushButton::clicked, dialog, cancel);
}

int32_t IntOf(const QLineEdit* edit) { return kw::controls::WholeFieldValue(edit); }
// Narrowed to float, the precision in which limits are compared and passed on: 16777216 and
// 16777217 come out equal.
float FloatOf(const QLineEdit* edit) { return static_cast<float>(kw::controls::NumberFieldValue(edit)); }

// The twelve laboratory keys less the logo, with their edit ids.
constexpr int kLabIds[11] = {1085, 1086, 1088, 1087, 1089, 1090, 1091, 1092, 1093, 1074, 1094};
// Index i ties together the id, the label and the value of one laboratory field, so the two arrays
// must keep the order of LabInformation's values. Fields with an empty label get a row without a
// caption.
constexpr const char* kLabLabels[11] = {"&Collector:", "&Facility:", "", "&Address:", "", "",
                                        "&Phone:",     "&Fax:",      "&Notes:", "", ""};
}  // namespace

// ============================== Page Numbers ==============================

CPageNoFormat::CPageNoFormat(CInteractiveGraphView& view, QWidget* parent) : QDialog(parent), view_(view) {
  setObjectName("IDD_143");
  setWindowTitle("Page Numbers");
  position_ = Named(new QComboBox(this), 1088);
  // The entries' order is the stored meaning: OnOK passes the bare indices, so position 1 is
  // Bottom and alignment 0 is Right. Reordering the entries would change what existing settings
  // select.
  position_->addItems({"Top", "Bottom"});
  alignment_ = Named(new QComboBox(this), 1089);
  alignment_->addItems({"Right", "Center", "Left"});
  format_ = Named(new QComboBox(this), 1090);
  format_->addItems({"Page ##", "page ##", "##", "-##-"});
  omit_ = Named(new QCheckBox("&Omit on Page 1", this), 1091);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("&Position", this), 0, 0);
  grid->addWidget(position_, 1, 0);
  grid->addWidget(new QLabel("&Alignment", this), 2, 0);
  grid->addWidget(alignment_, 3, 0);
  grid->addWidget(new QLabel("&Format", this), 0, 1);
  grid->addWidget(format_, 1, 1);
  grid->addWidget(omit_, 2, 1);
  kw::controls::SetLabelBuddies(*grid, kw::controls::LabelPlace::kAbove);
  layout->addLayout(grid);
  AddOkCancel(this, layout, [this] { OnOK(); }, [this] { reject(); }, "&OK", "&Cancel");
  const kw::reports::items::PageNumberChoice now = kw::reports::items::PageNumbersFromView(view);
  // An index outside the box's entries shows as no selection, -1, rather than as a wrong entry.
  auto select = [](QComboBox* box, int32_t index) { box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1); };
  select(position_, now.position);
  select(alignment_, now.alignment);
  select(format_, now.format);
  omit_->setChecked(now.omitFirstPage);
}

// Applies to the view at once and redraws it. A box left without a selection passes on -1.
void CPageNoFormat::OnOK() {
  kw::reports::items::ApplyPageNumbers(
      {position_->currentIndex(), alignment_->currentIndex(), format_->currentIndex(), omit_->isChecked()}, view_);
  view_.Window().RedrawNow();
  accept();
}

// ============================== Report Options ==============================

CReportOptionsSheet::CReportOptionsSheet(CInteractiveGraphView& view, QWidget* parent)
    : QDialog(parent), view_(view), opened_(kw::reports::items::TakeReportOptionsSnapshot(view)) {
  setObjectName("ReportOptions");
  setWindowTitle("Report Options");
  tabs_ = new QTabWidget(this);
  auto* lab = new QWidget;
  lab->setObjectName("IDD_202");
  auto* page = new QWidget;
  page->setObjectName("IDD_144");
  auto* print = new QWidget;
  print->setObjectName("IDD_108");
  BuildLaboratory(lab);
  BuildLayout(page);
  BuildPrinting(print);
  // The order of these calls gives the tab indices that LeavePage compares with kLaboratory and
  // kLayout.
  tabs_->addTab(lab, "Laboratory Information");
  tabs_->addTab(page, "Page Layout");
  tabs_->addTab(print, "Printing");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  AddOkCancel(this, layout, [this] { OnOK(); }, [this] { OnCancel(); });
  // Connected after the tabs are added, because adding the first one already changes the current
  // index. The signal comes after the switch, so current_ still names the tab being left. If
  // LeavePage refuses, the old tab is selected again with switching_ set; without it the nested
  // signal would validate, and show its message, a second time.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (switching_) return;
    if (!LeavePage(current_)) {
      switching_ = true;
      tabs_->setCurrentIndex(current_);
      switching_ = false;
      return;
    }
    current_ = index;
  });
  // A replaceable step: by default the dialog runs modally, and a caller can set another function
  // to drive it without a modal loop.
  runPageNumbers = [](CPageNoFormat& dialog) { dialog.exec(); };
}

void CReportOptionsSheet::BuildLaboratory(QWidget* page) {
  const kw::reports::items::LabInformation info = kw::reports::items::ReadLabInformation();
  auto* grid = new QGridLayout(page);
  for (int i = 0; i < 11; ++i) {
    lab_[i] = Named(new QLineEdit(Q(info.values[static_cast<size_t>(i)]), page), kLabIds[i]);
    grid->addWidget(new QLabel(kLabLabels[i], page), i, 0);
    grid->addWidget(lab_[i], i, 1);
  }
  kw::controls::SetLabelBuddies(*grid);
  // The twelfth value has no edit field, so the path lives in this member until ReadLaboratory
  // puts it back at index 11.
  logoPath = info.values[11];
  logo_ = Named(new QLabel(page), 1079);
  logo_->setFixedSize(64, 64);
  auto* pick = PushButton(page, "&Pick Logo", 1075);
  auto* remove = PushButton(page, "&Remove", 1076);
  grid->addWidget(logo_, 0, 2, 3, 1);
  grid->addWidget(pick, 3, 2);
  grid->addWidget(remove, 4, 2);
  connect(pick, &QPushButton::clicked, this, [this] { OnPickLogo(); });
  connect(remove, &QPushButton::clicked, this, [this] { OnRemoveLogo(); });
  ShowLogo();
}

// The label is emptied first, so a missing path or an unreadable picture leaves it blank instead
// of showing the previous logo. Scaling ignores the proportions: a picture of 200 by 100 is
// squeezed into the 64 by 64 square.
void CReportOptionsSheet::ShowLogo() {
  logo_->clear();
  if (logoPath.empty()) return;
  const std::optional<kw::reports::ReportImage> picture = kw::reports::LoadPictureFile(logoPath);
  if (!picture || picture->Empty()) return;
  QImage image(picture->width, picture->height, QImage::Format_ARGB32);
  for (int32_t y = 0; y < picture->height; ++y) {
    for (int32_t x = 0; x < picture->width; ++x) image.setPixel(x, y, picture->At(x, y));
  }
  logo_->setPixmap(QPixmap::fromImage(image.scaled(64, 64)));
}

void CReportOptionsSheet::OnPickLogo() {
  const std::vector<std::string> chosen =
      kw::pipeline::PipelineInteraction().ChooseOpenFiles("Select Image File", kImageFileFilter, true, "");
  // Nothing chosen leaves the present logo and its path unchanged.
  if (chosen.empty()) return;
  logoPath = chosen.front();
  kw::reports::PictureLoad outcome = kw::reports::PictureLoad::kLoaded;
  const std::optional<kw::reports::ReportImage> picture = kw::reports::LoadPictureFile(logoPath, &outcome);
  if (outcome == kw::reports::PictureLoad::kNotFound) {
    Show("File not found.");
  } else if (!picture || picture->Empty()) {
    Show("The file cannot be loaded as a picture.");
  } else {
    ShowLogo();
  }
}

// Clears the choice in the dialog; the stored setting follows when the laboratory values are next
// saved, on leaving the tab or on OK.
void CReportOptionsSheet::OnRemoveLogo() {
  logoPath.clear();
  logo_->clear();
}

// The counterpart of BuildLaboratory: indices 0 to 10 come from the edits, 11 from the logo path.
kw::reports::items::LabInformation CReportOptionsSheet::ReadLaboratory() const {
  kw::reports::items::LabInformation info;
  for (int i = 0; i < 11; ++i) info.values[static_cast<size_t>(i)] = S(lab_[i]->text());
  info.values[11] = logoPath;
  return info;
}

void CReportOptionsSheet::BuildLayout(QWidget* page) {
  // Loaded before the widgets exist; ShowLayout at the end copies it into them. From then on,
  // handlers read the widgets into layout, update it and mostly show it again.
  layout = kw::reports::items::LayoutFieldsFromView(view_);
  paper_ = Named(new QComboBox(page), 1082);
  paper_->addItems({"Letter", "Legal", "A4"});
  height_ = Named(new QLineEdit(page), 1065);
  width_ = Named(new QLineEdit(page), 1064);
  auto* heightSpin = Named(new StepSpin(page), 1084);
  auto* widthSpin = Named(new StepSpin(page), 1083);
  landscape_ = Named(new QRadioButton("L&andscape", page), 1086);
  portrait_ = Named(new QRadioButton("&Portrait", page), 1085);
  icon_ = Named(new QLabel(page), 1092);
  auto* numbers = PushButton(page, "Page &Number Format", 1080);
  auto* defaults = PushButton(page, "&Defaults", 1071);
  const char* marginLabels[4] = {"&Top:", "&Bottom:", "&Left:", "&Right:"};
  const int marginIds[4] = {1066, 1067, 1068, 1069};
  const int marginSpinIds[4] = {1087, 1088, 1089, 1090};
  auto* grid = new QGridLayout(page);
  grid->addWidget(new QLabel("Paper", page), 0, 0);
  grid->addWidget(paper_, 0, 1, 1, 2);
  grid->addWidget(new QLabel("&Height:", page), 1, 0);
  grid->addWidget(height_, 1, 1);
  grid->addWidget(heightSpin, 1, 2);
  grid->addWidget(new QLabel("&Width:", page), 2, 0);
  grid->addWidget(width_, 2, 1);
  grid->addWidget(widthSpin, 2, 2);
  grid->addWidget(landscape_, 3, 0);
  grid->addWidget(portrait_, 3, 1);
  grid->addWidget(icon_, 3, 2);
  for (int i = 0; i < 4; ++i) {
    margins_[i] = Named(new QLineEdit(page), marginIds[i]);
    auto* spin = Named(new StepSpin(page), marginSpinIds[i]);
    QLineEdit* edit = margins_[i];
    // A margin step changes just the text in its field. It enters layout at the next ReadLayout,
    // whereas the width and height steps below update the view straight away.
    spin->onStep = [edit](bool up) { edit->setText(Q(kw::reports::items::StepLayoutText(S(edit->text()), up))); };
    grid->addWidget(new QLabel(marginLabels[i], page), 4 + i, 0);
    grid->addWidget(margins_[i], 4 + i, 1);
    grid->addWidget(spin, 4 + i, 2);
  }
  grid->addWidget(numbers, 8, 0);
  grid->addWidget(defaults, 8, 1);
  kw::controls::SetLabelBuddies(*grid);
  for (auto [edit, spin] : {std::pair{width_, widthSpin}, std::pair{height_, heightSpin}}) {
    // A plain copy for the lambda, since structured bindings cannot be captured portably before
    // C++20. Capturing by value also keeps the pointer valid after the loop.
    QLineEdit* e = edit;
    spin->onStep = [this, e](bool up) {
      e->setText(Q(kw::reports::items::StepLayoutText(S(e->text()), up)));
      ReadLayout();
      kw::reports::items::UpdatePageLayout(layout, LayoutUpdate::kSpun, view_);
      ShowLayout();
    };
    // textEdited reports the user's typing but not setText, so neither ShowLayout nor a spin step
    // comes back into OnSizeTyped.
    connect(edit, &QLineEdit::textEdited, this, [this] { OnSizeTyped(); });
  }
  // activated here, and clicked on the two buttons below, report user actions only. ShowLayout can
  // therefore set the index and the check marks without starting another update.
  connect(paper_, &QComboBox::activated, this, [this] { OnPaperChosen(); });
  connect(landscape_, &QRadioButton::clicked, this, [this] { OnOrientation(true); });
  connect(portrait_, &QRadioButton::clicked, this, [this] { OnOrientation(false); });
  connect(numbers, &QPushButton::clicked, this, [this] { OnPageNumberFormat(); });
  connect(defaults, &QPushButton::clicked, this, [this] { OnDefaults(); });
  ShowLayout();
}

void CReportOptionsSheet::ShowLayout() {
  paper_->setCurrentIndex(layout.paper);
  width_->setText(Q(layout.width));
  height_->setText(Q(layout.height));
  landscape_->setChecked(layout.landscape);
  portrait_->setChecked(!layout.landscape);
  icon_->setText(layout.landscape ? "Landscape" : "Portrait");
  const std::string* texts[4] = {&layout.top, &layout.bottom, &layout.left, &layout.right};
  for (int i = 0; i < 4; ++i) margins_[i]->setText(Q(*texts[i]));
}

// Must come before UpdatePageLayout in the handlers: ShowLayout later rewrites the widgets from
// layout, and text typed since the last read would be lost.
void CReportOptionsSheet::ReadLayout() {
  layout.paper = paper_->currentIndex();
  layout.width = S(width_->text());
  layout.height = S(height_->text());
  layout.landscape = landscape_->isChecked();
  std::string* texts[4] = {&layout.top, &layout.bottom, &layout.left, &layout.right};
  for (int i = 0; i < 4; ++i) *texts[i] = S(margins_[i]->text());
}

void CReportOptionsSheet::OnPaperChosen() {
  ReadLayout();
  kw::reports::items::UpdatePageLayout(layout, LayoutUpdate::kPaper, view_);
  ShowLayout();
}

void CReportOptionsSheet::OnOrientation(bool landscape) {
  ReadLayout();
  // Set after ReadLayout, which writes this same field from the radio button, so the orientation
  // asked for by the caller is the one that counts.
  layout.landscape = landscape;
  kw::reports::items::UpdatePageLayout(layout, LayoutUpdate::kOrientation, view_);
  ShowLayout();
}

// Runs on each edit of width or height. It does not call ShowLayout, because that would rewrite
// the field under the cursor, for instance while "8." is on its way to "8.5".
void CReportOptionsSheet::OnSizeTyped() {
  ReadLayout();
  kw::reports::items::UpdatePageLayout(layout, LayoutUpdate::kTyped, view_);
  // The typed texts stay as typed; the paper and orientation follow them.
  paper_->setCurrentIndex(layout.paper);
  landscape_->setChecked(layout.landscape);
  portrait_->setChecked(!layout.landscape);
  icon_->setText(layout.landscape ? "Landscape" : "Portrait");
}

void CReportOptionsSheet::OnDefaults() {
  kw::reports::items::DefaultPageLayout(layout, view_);
  ShowLayout();
}

void CReportOptionsSheet::OnPageNumberFormat() {
  CPageNoFormat dialog(view_, this);
  runPageNumbers(dialog);
}

// Fills the tab from the view. Nothing here is written back when the tab is left; OnOK reads these
// widgets directly.
void CReportOptionsSheet::BuildPrinting(QWidget* page) {
  const kw::reports::items::PrintDecorations d = kw::reports::items::PrintDecorationsFromView(view_);
  titles_ = Named(new QCheckBox("&Page Titles", page), 1093);
  numbers_ = Named(new QCheckBox("Page &Numbers", page), 1077);
  pips_ = Named(new QCheckBox("3-Ring &Binder Pips", page), 1078);
  reverse_ = Named(new QCheckBox("&Reverse Print Order", page), 1092);
  titles_->setChecked(d.pageTitles);
  numbers_->setChecked(d.pageNumbers);
  pips_->setChecked(d.binderPips);
  reverse_->setChecked(d.reverseOrder);
  const std::string texts[4] = {d.leadingText, d.tag2, d.tag3, d.tag4};
  const int ids[4] = {1081, 1082, 1083, 1084};
  auto* grid = new QGridLayout(page);
  grid->addWidget(titles_, 0, 0);
  grid->addWidget(numbers_, 1, 0);
  grid->addWidget(pips_, 2, 0);
  grid->addWidget(reverse_, 3, 0);
  grid->addWidget(new QLabel("Page Tag &Line:", page), 4, 0);
  for (int i = 0; i < 4; ++i) {
    tags_[i] = Named(new QLineEdit(Q(texts[i]), page), ids[i]);
    grid->addWidget(tags_[i], 5 + i, 0);
  }
  kw::controls::SetLabelBuddies(*grid, kw::controls::LabelPlace::kAbove);
  // The first line displays the leading text and is not editable; OnOK accordingly takes back tags
  // 2 to 4 and keeps the leading text it reads from the view.
  tags_[0]->setReadOnly(true);
}

// Returns false to keep the user on the tab. The laboratory tab is saved without a check and the
// printing tab has nothing to do here, so refusals come from the layout tab alone.
bool CReportOptionsSheet::LeavePage(int page) {
  if (page == kLaboratory) {
    kw::reports::items::SaveLabInformation(ReadLaboratory());
    return true;
  }
  if (page != kLayout) return true;
  ReadLayout();
  // An empty text means that the size is accepted. The check precedes UpdatePageLayout, so a
  // refused size does not reach the view by this route.
  if (const std::string refused = kw::reports::items::PageSizeRefusal(layout); !refused.empty()) {
    kw::platform::MessageBoxRequest box;
    box.text = refused;
    box.caption = "Kestrova";
    box.style = kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION;
    kw::platform::UserInterface().ShowMessageBox(box);
    return false;
  }
  kw::reports::items::UpdatePageLayout(layout, LayoutUpdate::kSpun, view_);
  ShowLayout();
  // This test reads the view, not the fields, so it has to follow the update above. Answering
  // anything but OK returns to the tab before the page image is rebuilt.
  if (kw::reports::items::PrintBoundsExceeded(view_)) {
    kw::platform::MessageBoxRequest box;
    box.text = kw::reports::items::kPrintBoundsQuestion;
    box.caption = "Kestrova";
    box.style = kw::platform::MB_OKCANCEL | kw::platform::MB_ICONEXCLAMATION;
    if (kw::platform::UserInterface().ShowMessageBox(box) != kw::platform::IDOK) return false;
  }
  view_.RebuildPageImage();
  return true;
}

void CReportOptionsSheet::OnOK() {
  // Treats OK as leaving the open tab, with the same checks; a refusal keeps the sheet open. A
  // layout tab visited earlier was already applied when it was left.
  if (!LeavePage(tabs_->currentIndex())) return;
  // With the laboratory tab open, LeavePage has just saved these values; from another tab they are
  // saved here, so a logo or text is stored whichever tab OK is pressed on.
  if (tabs_->currentIndex() != kLaboratory) kw::reports::items::SaveLabInformation(ReadLaboratory());
  // Starts from the view's present decorations, so the fields this tab does not edit keep their
  // values.
  kw::reports::items::PrintDecorations d = kw::reports::items::PrintDecorationsFromView(view_);
  d.pageTitles = titles_->isChecked();
  d.pageNumbers = numbers_->isChecked();
  d.binderPips = pips_->isChecked();
  d.reverseOrder = reverse_->isChecked();
  d.tag2 = S(tags_[1]->text());
  d.tag3 = S(tags_[2]->text());
  d.tag4 = S(tags_[3]->text());
  kw::reports::items::ApplyPrintDecorations(d, view_);
  if (g_pDocument != nullptr) g_pDocument->SetModifiedFlag(true);
  view_.Window().RedrawNow();
  accept();
}

// The layout tab changes the view while the sheet is still open, so rejecting alone would leave
// those changes behind; the snapshot taken on opening is put back first.
void CReportOptionsSheet::OnCancel() {
  kw::reports::items::RestoreReportOptions(opened_, view_);
  reject();
}

// ============================== Legend Properties ==============================

CInteractiveGraphLegendFormatDlg::CInteractiveGraphLegendFormatDlg(Graph2D& graph, QWidget* parent)
    : QDialog(parent), graph_(graph) {
  setObjectName("IDD_358");
  setWindowTitle("Legend Properties");
  const char* flagTexts[5] = {"Use Signal Name", "Use Folder Name", "Use Tag Name", "Use Line", "Use Text"};
  const int flagIds[5] = {1828, 1829, 1830, 1831, 1832};
  // Pointers in the order of the captions and ids above, so one loop can fill the boxes. OnOK
  // repeats the same order to write them back.
  bool* flags[5] = {&graph.legendUseSignalName, &graph.legendUseFolderName, &graph.legendUseTagName,
                    &graph.legendUseLine, &graph.legendUseText};
  const char* placeTexts[4] = {"UL", "UR", "LL", "LR"};
  const int placeIds[4] = {1826, 1825, 1027, 1028};
  const bool places[4] = {graph.legendUpperLeft, graph.legendUpperRight, graph.legendLowerLeft, graph.legendLowerRight};
  auto* layout = new QVBoxLayout(this);
  for (int i = 0; i < 5; ++i) {
    flags_[i] = Named(new QCheckBox(flagTexts[i], this), flagIds[i]);
    flags_[i]->setChecked(*flags[i]);
    layout->addWidget(flags_[i]);
  }
  auto* group = new QButtonGroup(this);
  // Several corner flags may be set in the graph, but one button can be checked. The first in the
  // order UL, UR, LL, LR wins: with UR and LR both set, UR is shown. Without this guard the
  // exclusive group would end up on the last one. If no flag is set, no button is checked.
  bool checked = false;
  for (int i = 0; i < 4; ++i) {
    places_[i] = Named(new QRadioButton(placeTexts[i], this), placeIds[i]);
    group->addButton(places_[i]);
    layout->addWidget(places_[i]);
    if (places[i] && !checked) {
      places_[i]->setChecked(true);
      checked = true;
    }
  }
  AddOkCancel(this, layout, [this] { OnOK(); }, [this] { reject(); });
}

void CInteractiveGraphLegendFormatDlg::OnOK() {
  bool* places[4] = {&graph_.legendUpperLeft, &graph_.legendUpperRight, &graph_.legendLowerLeft,
                     &graph_.legendLowerRight};
  // Makes the corners exclusive again: once one is set, the later ones become false. With no
  // button checked, the four flags all end up false.
  bool set = false;
  for (int i = 0; i < 4; ++i) {
    *places[i] = !set && places_[i]->isChecked();
    set = set || *places[i];
  }
  bool* flags[5] = {&graph_.legendUseSignalName, &graph_.legendUseFolderName, &graph_.legendUseTagName,
                    &graph_.legendUseLine, &graph_.legendUseText};
  for (int i = 0; i < 5; ++i) *flags[i] = flags_[i]->isChecked();
  accept();
}

// ============================== Graph Format ==============================

CInteractiveGraphFormatDialog::CInteractiveGraphFormatDialog(CInteractiveGraphView& view, QWidget* parent)
    : QDialog(parent), view_(view) {
  setObjectName("IDD_142");
  setWindowTitle("Graph Format");
  const int32_t mode = CInteractiveGraphView::Mode();
  // The settings section differs by mode. In other modes it stays empty, and OnApply then saves no
  // defaults even if the box is ticked.
  section = mode == kModeEventProcessing ? "GraphFormat" : (mode == kModeReport ? "ReportGraphFormat" : "");
  modifyX_ = Named(new QCheckBox("Modify X Axis Scale", this), 1082);
  xMin_ = Named(new QLineEdit(this), 1065);
  xMax_ = Named(new QLineEdit(this), 1066);
  modifyY_ = Named(new QCheckBox("Modify Y Axis Scale", this), 1081);
  yMin_ = Named(new QLineEdit(this), 1064);
  yMax_ = Named(new QLineEdit(this), 1063);
  primaryOnly_ = Named(new QCheckBox("Apply to Primary Selection Only", this), 1113);
  proportional_ = Named(new QCheckBox("Draw X and Y axis proportional to unit lengths", this), 1184);
  grid_ = Named(new QCheckBox("Show &Grid", this), 1073);
  xGrid_ = Named(new QLineEdit(this), 1074);
  yGrid_ = Named(new QLineEdit(this), 1069);
  xTics_ = Named(new QLineEdit(this), 1068);
  yTics_ = Named(new QLineEdit(this), 1067);
  // A limit is needed; an empty count is 0, as it always was.
  for (const auto& [name, edit] : {std::pair{"Y maximum", yMax_}, std::pair{"Y minimum", yMin_},
                                   std::pair{"X maximum", xMax_}, std::pair{"X minimum", xMin_}})
    kw::controls::InstallNumberField(edit, name, kw::pipeline::RealNumber().EmptyRefused());
  for (const auto& [name, edit] : {std::pair{"X grid lines", xGrid_}, std::pair{"Y grid lines", yGrid_},
                                   std::pair{"X tics", xTics_}, std::pair{"Y tics", yTics_}})
    kw::controls::InstallNumberField(edit, name, kw::pipeline::WholeNumber().AtLeast(0).EmptyAllowed());
  legend_ = Named(new QCheckBox("Show &Legend", this), 1070);
  points_ = Named(new QCheckBox("Show &Points", this), 1075);
  baseline_ = Named(new QCheckBox("Show &BaseLine", this), 1071);
  allSelected_ = Named(new QCheckBox("Apply to All &Selected", this), 1079);
  saveDefaults_ = Named(new QCheckBox("Save these settings as the default", this), 1182);
  auto* modifyLegend = PushButton(this, "Modify Legend", 1822);
  auto* grid = new QGridLayout;
  int r = 0;
  // Adds one row of up to five cells: a widget, then two pairs of label and field. Omitted parts
  // leave their cells empty, so the fields stay aligned in columns 2 and 4. The row counter is
  // captured by reference and moves on with each call.
  auto line = [&](QWidget* a, const char* label = nullptr, QWidget* b = nullptr, const char* label2 = nullptr,
                  QWidget* c = nullptr) {
    grid->addWidget(a, r, 0);
    if (label != nullptr) grid->addWidget(new QLabel(label, this), r, 1);
    if (b != nullptr) grid->addWidget(b, r, 2);
    if (label2 != nullptr) grid->addWidget(new QLabel(label2, this), r, 3);
    if (c != nullptr) grid->addWidget(c, r, 4);
    ++r;
  };
  line(modifyX_, "&X Min", xMin_, "X Ma&x", xMax_);
  line(modifyY_, "Y Mi&n", yMin_, "Y &Max", yMax_);
  line(primaryOnly_);
  line(proportional_);
  line(grid_, "X G&ridlines", xGrid_, "Y Gri&dlines", yGrid_);
  line(legend_, "X Ti&cs", xTics_, "Y T&ics", yTics_);
  line(points_);
  line(baseline_);
  line(allSelected_);
  line(saveDefaults_);
  line(modifyLegend);
  kw::controls::SetLabelBuddies(*grid);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  AddOkCancel(this, layout, [this] { OnApply(); }, [this] { OnClose(); }, "&Apply", "&Close");
  // textChanged also fires for setText, so filling the fields from a graph ticks the modify boxes
  // too. That is why LoadFromSelection clears both at its end.
  connect(xMin_, &QLineEdit::textChanged, this, [this] { modifyX_->setChecked(true); });
  connect(xMax_, &QLineEdit::textChanged, this, [this] { modifyX_->setChecked(true); });
  connect(yMin_, &QLineEdit::textChanged, this, [this] { modifyY_->setChecked(true); });
  connect(yMax_, &QLineEdit::textChanged, this, [this] { modifyY_->setChecked(true); });
  connect(modifyLegend, &QPushButton::clicked, this, [this] { OnModifyLegend(); });
  runLegend = [](CInteractiveGraphLegendFormatDlg& dialog) { dialog.exec(); };
  // The positions, with Y before X, must match the list that OnClose stores.
  const std::array<bool, 8>& f = view.graphFormatFlags;
  modifyY_->setChecked(f[0]);
  modifyX_->setChecked(f[1]);
  grid_->setChecked(f[2]);
  points_->setChecked(f[3]);
  legend_->setChecked(f[4]);
  baseline_->setChecked(f[5]);
  primaryOnly_->setChecked(f[6]);
  allSelected_->setChecked(f[7]);
  // Comes last, so a selected graph's own grid, points, legend and baseline settings replace the
  // remembered ones. The primary-only and all-selected choices stay as remembered.
  LoadFromSelection();
}

// Reads the first selected item; if there is none or it is not a graph, the number fields are
// emptied and the other boxes keep their state.
void CInteractiveGraphFormatDialog::LoadFromSelection() {
  // Limits are shown with three decimals, so 1234.56789 reads "1234.568" and 0.0004 reads "0.000".
  auto text = [](float v) { return QString::asprintf("%.3f", static_cast<double>(v)).trimmed(); };
  Graph2D* graph = view_.selection.empty() ? nullptr : dynamic_cast<Graph2D*>(view_.selection.front());
  if (graph != nullptr) {
    yMax_->setText(text(graph->yMax));
    yMin_->setText(text(graph->yMin));
    xMax_->setText(text(graph->xMax));
    xMin_->setText(text(graph->xMin));
    yTics_->setText(QString::number(graph->yTics));
    xTics_->setText(QString::number(graph->xTics));
    yGrid_->setText(QString::number(graph->yGridLines));
    xGrid_->setText(QString::number(graph->xGridLines));
    grid_->setChecked(graph->showGrid);
    points_->setChecked(graph->AnyShowsPoints());
    legend_->setChecked(graph->showLegend);
    baseline_->setChecked(graph->showBaseline);
    proportional_->setChecked(graph->equalAxisScale);
  } else {
    for (QLineEdit* edit : {yMax_, yMin_, xMax_, xMin_, yTics_, xTics_, yGrid_, xGrid_}) edit->clear();
  }
  // Done after the fields are filled, as filling them ticks these boxes. Left ticked, an Apply
  // meant for the grid alone would also write the rounded limits into the graph.
  modifyX_->setChecked(false);
  modifyY_->setChecked(false);
}

// Works in two stages: all checks first, each returning before a graph is touched, then the
// changes. A refused number therefore cannot leave part of the selection changed.
void CInteractiveGraphFormatDialog::OnApply() {
  const size_t n = view_.selection.size();
  if (n == 0) return;
  // Every number a plain decimal one before anything changes.
  std::vector<QLineEdit*> fields;
  // Limits are checked only when their axis is to be modified, so empty limit fields do not block
  // the other settings. The four counts are applied regardless and so are always checked.
  if (modifyY_->isChecked()) fields.insert(fields.end(), {yMax_, yMin_});
  if (modifyX_->isChecked()) fields.insert(fields.end(), {xMax_, xMin_});
  fields.insert(fields.end(), {xGrid_, yGrid_, xTics_, yTics_});
  if (!kw::controls::NumberFieldsTaken(fields)) return;
  // As many tick marks and grid lines as a stored graph keeps.
  for (const QLineEdit* count : {xGrid_, yGrid_, xTics_, yTics_}) {
    if (IntOf(count) > Graph2D::kLargestAxisMarks) {
      Show("An axis draws at most " + std::to_string(Graph2D::kLargestAxisMarks) + " tick marks and grid lines.");
      return;
    }
  }
  // Equal limits give an axis without span: refused before anything changes (0 and 0 on a
  // normalised X axis stand for 0 to 100).
  auto* primary = dynamic_cast<Graph2D*>(view_.selection.front());
  // The equality test below completes this condition: on an axis of kind 3, a maximum of 0 is let
  // through only with a minimum of 0. Limits of 5 and 5 are refused there as well.
  const bool normalisedDefault = primary != nullptr && primary->xScaleKind == 3 && FloatOf(xMax_) == 0.0f;
  const bool yEmpty = modifyY_->isChecked() && FloatOf(yMax_) == FloatOf(yMin_);
  const bool xEmpty = modifyX_->isChecked() && FloatOf(xMax_) == FloatOf(xMin_) && !normalisedDefault;
  if (yEmpty || xEmpty) {
    Show("The minimum and the maximum of an axis must differ.");
    return;
  }
  // Axis limits go to the whole selection unless the primary-only box is ticked, while the other
  // settings further down go to the first item unless the all-selected box is ticked. With three
  // graphs selected and both boxes clear, all three get the limits but only the first gets the new
  // grid and tics.
  const size_t k = primaryOnly_->isChecked() ? 1 : n;
  for (size_t i = 0; i < k; ++i) {
    auto* graph = dynamic_cast<Graph2D*>(view_.selection[i]);
    // A selection may hold items that are not graphs; they are passed over here and in the second
    // loop.
    if (graph == nullptr) continue;
    if (modifyY_->isChecked()) graph->SetYAxisScale(2, FloatOf(yMax_), FloatOf(yMin_));
    if (modifyX_->isChecked()) {
      // Kinds 1 and 2 both end as kind 2 with the typed limits, and kind 3 keeps its kind. A graph
      // of another kind keeps its X scale. The maximum is passed before the minimum.
      if (graph->xScaleKind == 1 || graph->xScaleKind == 2) {
        graph->SetXAxisScale(2, FloatOf(xMax_), FloatOf(xMin_));
      } else if (graph->xScaleKind == 3) {
        graph->SetXAxisScale(3, FloatOf(xMax_), FloatOf(xMin_));
      }
    }
  }
  const size_t m = allSelected_->isChecked() ? n : 1;
  const bool save = saveDefaults_->isChecked() && !section.empty();
  // Called inside the loop below, so defaults are written only if a graph was actually changed.
  // Several graphs write the same values again, since these come from the fields.
  auto keep = [&](const char* key, const std::string& value) {
    if (save) WriteProfileStdString(section, key, value);
  };
  auto flag = [](bool on) { return std::string(on ? "TRUE" : "FALSE"); };
  // A count is saved as the number the field gave the graph ("1e1" as 10), which the settings'
  // reader takes by its leading digits; an empty one stays empty (a new graph's default).
  auto count = [](const QLineEdit* edit) {
    return TrimmedBlanks(S(edit->text())).empty() ? std::string() : std::to_string(IntOf(edit));
  };
  for (size_t i = 0; i < m; ++i) {
    auto* graph = dynamic_cast<Graph2D*>(view_.selection[i]);
    if (graph == nullptr) continue;
    graph->xGridLines = IntOf(xGrid_);
    keep("XGridLines", count(xGrid_));
    graph->yGridLines = IntOf(yGrid_);
    keep("YGridLines", count(yGrid_));
    graph->showGrid = grid_->isChecked();
    keep("ShowGrid", flag(graph->showGrid));
    graph->SetShowPoints(points_->isChecked());
    keep("ShowPoints", flag(points_->isChecked()));
    graph->showLegend = legend_->isChecked();
    keep("ShowLegend", flag(graph->showLegend));
    graph->showBaseline = baseline_->isChecked();
    keep("ShowBaseLine", flag(graph->showBaseline));
    graph->yTics = IntOf(yTics_);
    keep("YTics", count(yTics_));
    graph->xTics = IntOf(xTics_);
    keep("XTics", count(xTics_));
    graph->equalAxisScale = proportional_->isChecked();
  }
  // One redraw after both loops shows the changes to all graphs together.
  view_.Window().RedrawNow();
}

// Remembers the boxes in the view, in the constructor's order, for the next dialog. Deletion is
// deferred to the event loop because this runs inside the dialog's own button signal or close
// event; the dialog must therefore have been created with new.
void CInteractiveGraphFormatDialog::OnClose() {
  std::array<bool, 8>& f = view_.graphFormatFlags;
  f = {modifyY_->isChecked(), modifyX_->isChecked(), grid_->isChecked(),        points_->isChecked(),
       legend_->isChecked(),  baseline_->isChecked(), primaryOnly_->isChecked(), allSelected_->isChecked()};
  hide();
  deleteLater();
}

void CInteractiveGraphFormatDialog::closeEvent(QCloseEvent* event) {
  // The window's own close is declined and OnClose does the work, so closing from the title bar
  // also remembers the boxes and deletes the dialog once.
  event->ignore();
  OnClose();
}

// Edits the legend of the first selected item, and does nothing if that is not a graph. The dialog
// writes straight into the graph on its OK, independently of Apply and of the all-selected box.
void CInteractiveGraphFormatDialog::OnModifyLegend() {
  Graph2D* graph = view_.selection.empty() ? nullptr : dynamic_cast<Graph2D*>(view_.selection.front());
  if (graph == nullptr) return;
  CInteractiveGraphLegendFormatDlg dialog(*graph, this);
  runLegend(dialog);
}

}  // namespace kw::reports::ui
