/*
 * Shows a font description in a set of controls and writes each choice of the user straight into
 * `font`, with no separate step at OK. The constructor builds and connects the controls and lists
 * the faces; OnInitDialog, run by exec, fills the colour and size lists and then sets everything
 * from `font`. The connections use clicked and activated, which Qt emits for user actions only, so
 * setting the controls from code does not write back into `font`. Colours pass through the combo
 * as names, which are turned into values when chosen.
 */
#include "controls/font_controls.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "controls/qt_text.h"
#include "core/strings.h"
#include "reports/items/font_colour_names.h"

namespace kw::controls {

int FontSizeFromText(const std::string& text) {
  int32_t size = 14;
  // A refusal returns the literal 14, so whatever the rule may have left in size does not matter.
  return kw::reports::items::FontSizeFromText(text, size) ? size : 14;
}

// Named sizes are the negatives -1 to -4, which keeps them apart from real sizes. Any other number
// is written as digits, so 12 gives "12" and -5 gives "-5".
std::string FontSizeText(int size) {
  switch (size) {
    case -1: return "SMALL";
    case -2: return "NORMAL";
    case -3: return "LARGE";
    case -4: return "HUGE";
    default: return std::to_string(size);
  }
}

const std::vector<std::string>& FontSizeEntries() {
  static const std::vector<std::string> entries = {"SMALL", "NORMAL", "LARGE", "HUGE", "8",  "9",  "10",
                                                   "11",    "12",     "14",    "16",   "18", "20", "22",
                                                   "24",    "26",     "28",    "36",   "48", "72"};
  return entries;
}

}  // namespace kw::controls

namespace {

// Inserts into a combo that keeps its entries sorted (ignoring case).
int AddSorted(QComboBox* combo, const QString& text) {
  // Relies on the entries being sorted already. Equal texts are passed over, so a duplicate lands
  // behind its twin: "blue" put into Black, Blue, Red goes to index 2.
  int at = 0;
  while (at < combo->count() && QString::compare(combo->itemText(at), text, Qt::CaseInsensitive) <= 0) ++at;
  combo->insertItem(at, text);
  return at;
}

QToolButton* PictureButton(QWidget* parent, int id, const char* text) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QStringLiteral("IDC_%1").arg(id));
  button->setText(QString::fromUtf8(text));
  button->setCheckable(true);
  return button;
}

}  // namespace

CFontCombo::CFontCombo(QWidget* parent) : QComboBox(parent) { setObjectName("IDC_5233"); }

// Can be run again, since the old entries are cleared first. The combo has its own order, so a
// combo index must not be used to look into faceNames.
void CFontCombo::Enumerate() {
  faceNames = QFontDatabase::families();
  clear();
  for (const QString& name : faceNames) AddSorted(this, name);
}

void CopyFontItemToDialog(const CFontItem& description, CFontControlsDialog& dialog) { dialog.font = description; }

CFontControlsDialog::CFontControlsDialog(int templateNumber, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("IDD_%1").arg(templateNumber));
  face_ = new CFontCombo(this);
  size_ = new QComboBox(this);
  size_->setObjectName("IDC_5237");
  size_->setEditable(true);
  // Without this, Return in the edit field would add the typed text to the list as a new entry.
  size_->setInsertPolicy(QComboBox::NoInsert);
  colour_ = new QComboBox(this);
  colour_->setObjectName("IDC_5246");
  above_ = new QRadioButton("Display Text Above Image", this);
  above_->setObjectName("IDC_5231");
  below_ = new QRadioButton("Display Text Below Image", this);
  below_->setObjectName("IDC_5232");
  align_[0] = PictureButton(this, 5235, "Left");
  align_[1] = PictureButton(this, 5236, "Centre");
  align_[2] = PictureButton(this, 1027, "Right");
  // Checkable tool buttons do not exclude one another by themselves; the group unchecks the other
  // two. Bold, italic and underline stay outside any group because they combine freely.
  auto* alignment = new QButtonGroup(this);
  for (auto* b : align_) alignment->addButton(b);
  auto* caption = new QButtonGroup(this);
  caption->addButton(above_);
  caption->addButton(below_);
  bold_ = PictureButton(this, 5238, "B");
  italic_ = PictureButton(this, 5239, "I");
  underline_ = PictureButton(this, 5240, "U");
  auto* custom = new QPushButton("Custom", this);
  custom->setObjectName("IDC_5245");
  // A push button in a QDialog is auto-default, so Enter could otherwise open the colour choice.
  custom->setAutoDefault(false);

  auto* grid = new QGridLayout(this);
  grid->addWidget(face_, 0, 0, 1, 3);
  grid->addWidget(size_, 0, 3);
  grid->addWidget(bold_, 1, 0);
  grid->addWidget(italic_, 1, 1);
  grid->addWidget(underline_, 1, 2);
  for (int i = 0; i < 3; ++i) grid->addWidget(align_[i], 2, i);
  grid->addWidget(colour_, 3, 0, 1, 3);
  grid->addWidget(custom, 3, 3);
  grid->addWidget(above_, 4, 0, 1, 2);
  grid->addWidget(below_, 4, 2, 1, 2);

  face_->Enumerate();

  connect(above_, &QAbstractButton::clicked, this, [this] { font.alignTop = true; });
  connect(below_, &QAbstractButton::clicked, this, [this] { font.alignTop = false; });
  for (int i = 0; i < 3; ++i)
    connect(align_[i], &QAbstractButton::clicked, this, [this, i] { font.alignment = i; });
  // Flips the member instead of reading the button. The two agree as long as the controls were
  // last set from `font`, so code that changes `font` while the dialog is open has to call
  // RefreshFontControls.
  connect(bold_, &QAbstractButton::clicked, this, [this] { font.bold = !font.bold; });
  connect(italic_, &QAbstractButton::clicked, this, [this] { font.italic = !font.italic; });
  connect(underline_, &QAbstractButton::clicked, this, [this] { font.underline = !font.underline; });
  connect(face_, &QComboBox::activated, this, [this](int index) { font.faceName = face_->itemText(index).toStdString(); });
  // Only a choice from the list changes the size; typed text does not.
  connect(size_, &QComboBox::activated, this,
          [this](int index) { font.size = kw::controls::FontSizeFromText(size_->itemText(index).toStdString()); });
  connect(colour_, &QComboBox::activated, this,
          [this](int index) { font.color = kw::reports::items::FontColorFromName(colour_->itemText(index).toStdString()); });
  connect(custom, &QPushButton::clicked, this, [this] { OnCustomColour(); });

  // Stands in a std::function so that the choice can be replaced. The low byte is red: 0x8040FF
  // starts the dialog at red 255, green 64, blue 128. An invalid colour means the user cancelled
  // and becomes nullopt.
  chooseColour = [](FontColour initial) -> std::optional<FontColour> {
    const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(start, nullptr, QString(), QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid()) return std::nullopt;
    return MakeFontColour(chosen.red(), chosen.green(), chosen.blue());
  };
}

// Each list is cleared before it is filled, so a second call does not double the entries. The
// sizes must be in place before SetFontControls, because clearing the combo also wipes the size
// shown.
void CFontControlsDialog::OnInitDialog() {
  setting_ = true;
  colour_->clear();
  for (const auto& name : kw::reports::items::FontColorNames()) AddSorted(colour_, Q(name));
  SelectColourName(kw::reports::items::FontColorToName(font.color));
  size_->clear();
  for (const auto& entry : kw::controls::FontSizeEntries()) size_->addItem(Q(entry));
  SetFontControls();
  setting_ = false;
}

// The controls take `font` as it stands at this call, so it has to be set before. Showing the
// dialog with show() does not fill them.
int CFontControlsDialog::exec() {
  OnInitDialog();
  return QDialog::exec();
}

void CFontControlsDialog::SetFontControls() {
  // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while all
  // are cleared. Otherwise an alignment outside 0 to 2 would leave the former button down.
  for (auto* b : align_) b->group()->setExclusive(false);
  for (QAbstractButton* b : {align_[0], align_[1], align_[2], bold_, italic_, underline_}) b->setChecked(false);
  for (auto* b : align_) b->group()->setExclusive(true);
  face_->setCurrentIndex(face_->findText("Arial"));
  if (font.alignment >= 0 && font.alignment <= 2) align_[font.alignment]->setChecked(true);
  bold_->setChecked(font.bold);
  italic_->setChecked(font.italic);
  underline_->setChecked(font.underline);
  // A face that is not in the list gives index -1 and an empty selection; font.faceName itself
  // keeps its value.
  face_->setCurrentIndex(face_->findText(Q(font.faceName)));
  // The combo is editable, so a size missing from the list, such as 13, is still shown.
  size_->setCurrentText(Q(kw::controls::FontSizeText(font.size)));
  above_->setChecked(font.alignTop);
  below_->setChecked(!font.alignTop);
}

// Does not refill the size and colour lists, so OnInitDialog must have run before.
void CFontControlsDialog::RefreshFontControls() {
  setting_ = true;
  SetFontControls();
  SelectColourName(kw::reports::items::FontColorToName(font.color));
  setting_ = false;
}

// A name without an entry is inserted in its sorted place and stays there until OnInitDialog fills
// the list again.
void CFontControlsDialog::SelectColourName(const std::string& name) {
  int index = colour_->findText(Q(name));
  if (index < 0) index = AddSorted(colour_, Q(name));
  colour_->setCurrentIndex(index);
}

// Starts from the colour named in the combo. Cancelling, or an empty chooseColour, changes
// nothing. The exact value goes into `font` directly and not by way of its name.
void CFontControlsDialog::OnCustomColour() {
  const FontColour initial = kw::reports::items::FontColorFromName(colour_->currentText().toStdString());
  const std::optional<FontColour> chosen = chooseColour ? chooseColour(initial) : std::nullopt;
  if (!chosen) return;
  SelectColourName(kw::reports::items::FontColorToName(*chosen));
  font.color = *chosen;
}
