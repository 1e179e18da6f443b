/*
 * Puts two pages of controls over a CViewOptions record, writes each change to it as it is made,
 * and then calls changed_ if one was given. On the view page the record is the authority: a click
 * writes the record and UpdateControls sets the controls from it, as does a timer that runs fast
 * while the page is shown and slower once it is hidden. The animation page reads the record in its
 * constructor and then keeps slider, edit and record in step through its own handlers. The pages
 * hold references, so the record and the sensitivity must outlive them.
 */
#include "view3d/dialogs/view_option_pages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <memory>

#include "controls/number_fields.h"
#include "controls/object_names.h"
#include "core/settings.h"

namespace {

QString PageControlName(int id) { return QString::fromStdString(kw::controls::ControlName(id)); }

// Returns the widget with its own type, so a control can be created, named and stored in one
// expression.
template <class T>
T* Named(T* widget, int id) {
  widget->setObjectName(PageControlName(id));
  return widget;
}

}  // namespace

CPropertiesViewOptionsPP::CPropertiesViewOptionsPP(CViewOptions& options, QWidget* parent, std::function<void()> changed)
    : QWidget(parent), options_(options), changed_(std::move(changed)) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(386)));
  setWindowTitle("3D View Options");
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox("( * = Changes applied to current session only)", this);
  auto* grid = new QGridLayout(group);
  layout->addWidget(group);
  const struct {
    int id;
    const char* text;
    ViewOption option;
  } checks[] = {{1987, "* Force Platforms", VIEW_OPTION_FORCE_PLATFORMS},
                {1988, "Ground Reaction Force Butterfly", VIEW_OPTION_GRF_BUTTERFLY},
                {1989, "Ground Reaction Force Vector", VIEW_OPTION_GRF},
                {1990, "Ground Reaction Force COP", VIEW_OPTION_GRF_COP},
                {1947, "* Segment Assigned (Custom/Combined)", VIEW_OPTION_CUSTOM_FORCES},
                {1948, "Force Structures/Projected Forces", VIEW_OPTION_FORCE_STRUCTURE_VECTOR},
                {1945, "Lab/Floor", VIEW_OPTION_LAB},
                {1946, "* Lab Axes", VIEW_OPTION_LAB_AXES},
                {1950, "Targets", VIEW_OPTION_TARGETS},
                {1951, "Landmarks", VIEW_OPTION_LANDMARKS},
                {1952, "Joints", VIEW_OPTION_JOINTS},
                {1953, "Local Targets (in LCS)", VIEW_OPTION_LOCAL_TARGETS},
                {1957, "Model Center of Mass", VIEW_OPTION_MODEL_COM},
                {1949, "Muscles", VIEW_OPTION_MUSCLES},
                {1954, "Segments (bones)", VIEW_OPTION_SEGMENTS},
                {1961, "Kinematic Only Segments", VIEW_OPTION_KINEMATIC_ONLY_SEGMENTS},
                {1955, "Segment Lines (Stick Figure)", VIEW_OPTION_SEGMENT_LINES},
                {1956, "Segment Geometry", VIEW_OPTION_SEGMENT_GEOMETRY},
                {1958, "Segment Coordinate System Axes", VIEW_OPTION_SCS_AXES},
                {1959, "Segment  Colorizations", VIEW_OPTION_SEGMENT_COLORIZATION},
                {1960, "Target Colorizations (Using Residual)", VIEW_OPTION_TARGET_RESIDUAL_COLORMAP}};
  int row = 0;
  for (const auto& c : checks) {
    auto* box = Named(new QCheckBox(c.text, this), c.id);
    // Eleven boxes to a column: the box at index 10 is the last of column 0, and index 11 starts
    // column 1 at row 0. The 21 boxes thus fill grid rows 0 to 10, and the radio buttons below
    // start at row 11.
    grid->addWidget(box, row % 11, row / 11);
    ++row;
    checks_[c.option] = box;
    // Copied because c refers to an array that is gone once the constructor returns, while the
    // handler lives as long as the box.
    const ViewOption option = c.option;
    connect(box, &QCheckBox::clicked, this, [this, option] {
      // The new value is the opposite of the record's, not the box's own state; UpdateControls
      // then makes the box agree. Its setChecked calls do not emit clicked, so this cannot run in
      // a loop.
      options_.SetStored(option, !options_.Get(option));
      UpdateControls();
      if (changed_) changed_();
    });
  }
  auto radio = [&](int id, const char* text, int r, int column) {
    auto* button = Named(new QRadioButton(text, this), id);
    grid->addWidget(button, r, column);
    return button;
  };
  lines_ = radio(1991, "As Lines", 11, 0);
  cylinders_ = radio(1992, "As Cylinders", 11, 1);
  origin_ = radio(1993, "At Segment Origin", 12, 0);
  centreOfMass_ = radio(1994, "At Segment Center of Mass", 12, 1);
  auto* background = new QGroupBox("Background", this);
  auto* backgroundLayout = new QHBoxLayout(background);
  black_ = Named(new QRadioButton("Black", background), 1995);
  white_ = Named(new QRadioButton("White", background), 1996);
  backgroundLayout->addWidget(black_);
  backgroundLayout->addWidget(white_);
  grid->addWidget(background, 13, 0, 1, 2);
  // Each pair is its own exclusive group.
  for (auto pair : {std::make_pair(lines_, cylinders_), std::make_pair(origin_, centreOfMass_)}) {
    // The four buttons share one parent, so automatic exclusion would allow one checked button
    // among them instead of one per pair. With it off, a click on a checked button unchecks it,
    // and UpdateControls has to set both buttons of the pair again.
    pair.first->setAutoExclusive(false);
    pair.second->setAutoExclusive(false);
  }
  auto set = [this](ViewOption option, bool value) {
    options_.SetStored(option, value);
    UpdateControls();
    if (changed_) changed_();
  };
  connect(lines_, &QRadioButton::clicked, this, [set] { set(VIEW_OPTION_MUSCLES_AS_LINES, true); });
  connect(cylinders_, &QRadioButton::clicked, this, [set] { set(VIEW_OPTION_MUSCLES_AS_LINES, false); });
  connect(origin_, &QRadioButton::clicked, this, [set] { set(VIEW_OPTION_SCS_AXES_AT_COM, false); });
  connect(centreOfMass_, &QRadioButton::clicked, this, [set] { set(VIEW_OPTION_SCS_AXES_AT_COM, true); });
  auto backgroundTo = [this](float value) {
    options_.SetBackgroundColor(value, value, value);
    UpdateControls();
    if (changed_) changed_();
  };
  connect(black_, &QRadioButton::clicked, this, [backgroundTo] { backgroundTo(0.0f); });
  connect(white_, &QRadioButton::clicked, this, [backgroundTo] { backgroundTo(1.0f); });
  auto* close = Named(new QPushButton("Close", this), 2165);
  layout->addWidget(close);
  // onClose is looked up at the click, so the owner may set it after construction; while it is
  // empty the button does nothing.
  connect(close, &QPushButton::clicked, this, [this] {
    if (onClose) onClose();
  });
  // Sets the interval without starting the timer; the first showEvent starts it.
  refresh_.setInterval(200);
  connect(&refresh_, &QTimer::timeout, this, &CPropertiesViewOptionsPP::UpdateControls);
  // The radio button pointers have no initial value in the class, so this may run only after they
  // have all been assigned.
  UpdateControls();
}

// Safe to call at any time after construction, because it reads the record and writes none of it.
void CPropertiesViewOptionsPP::UpdateControls() {
  for (auto& [option, box] : checks_) box->setChecked(options_.Get(option));
  const bool asLines = options_.Get(VIEW_OPTION_MUSCLES_AS_LINES);
  lines_->setChecked(asLines);
  cylinders_->setChecked(!asLines);
  const bool atCentre = options_.Get(VIEW_OPTION_SCS_AXES_AT_COM);
  origin_->setChecked(!atCentre);
  centreOfMass_->setChecked(atCentre);
  const auto& b = options_.BackgroundColor();
  // White needs all three parts to be exactly 1.0, the value the White button stores. Any other
  // colour, such as 0.5, 0.5, 0.5, shows as Black.
  const bool white = b[0] == 1.0f && b[1] == 1.0f && b[2] == 1.0f;
  // These two are still auto-exclusive, and Qt ignores unchecking the checked button of such a
  // group. Going from white to black therefore works through the second call, which checks Black
  // and so unchecks White.
  white_->setChecked(white);
  black_->setChecked(!white);
  // The line or cylinder choice applies to muscles, so both buttons disappear while muscles are
  // not drawn.
  const bool muscles = options_.Get(VIEW_OPTION_MUSCLES);
  lines_->setVisible(muscles);
  cylinders_->setVisible(muscles);
}

// Updates at once so that the page does not appear with old values for the first 200 ms.
void CPropertiesViewOptionsPP::showEvent(QShowEvent* event) {
  UpdateControls();
  refresh_.start(200);
  QWidget::showEvent(event);
}

// The timer keeps running while the page is hidden, but ten times slower, at one update every two
// seconds.
void CPropertiesViewOptionsPP::hideEvent(QHideEvent* event) {
  refresh_.start(2000);
  QWidget::hideEvent(event);
}

// Adding 0.5 before the cut to an integer rounds to the nearest position: 0.95 gives 7.6 + 0.5 =
// 8.1, so 8. The result is not limited here; the slider's range does that.
int CProperties3DAnimationOptionsPP::SensitivityPosition(float sensitivity) {
  return static_cast<int>(sensitivity * 8.0f + 0.5f);
}

// Positions 1 to 10 give 0.075 to 1.2 in steps of 0.125. The 0.05 taken off is less than half a
// step, so SensitivityPosition returns the same position: 10 gives 1.2, then 9.6 + 0.5 = 10.1, so
// 10.
float CProperties3DAnimationOptionsPP::SensitivityOfPosition(int position) {
  return static_cast<float>(position) * 0.125f - 0.05f;
}

CProperties3DAnimationOptionsPP::CProperties3DAnimationOptionsPP(CViewOptions& options, float& sensitivity,
                                                                 QWidget* parent, std::function<void()> changed)
    : QWidget(parent), options_(options), sensitivity_(sensitivity), changed_(std::move(changed)) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(387)));
  setWindowTitle("3D Animation Options");
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel("Mouse Sensitivity", this), 0, 0);
  sensitivitySlider_ = Named(new QSlider(Qt::Horizontal, this), 1005);
  sensitivitySlider_->setRange(1, 10);
  // A sensitivity beyond the range is shown at the nearest end, 2.0 (position 16) at 10 for
  // example; the value itself stays unchanged until the slider is released.
  sensitivitySlider_->setValue(SensitivityPosition(sensitivity));
  layout->addWidget(sensitivitySlider_, 0, 1);
  connect(sensitivitySlider_, &QSlider::sliderReleased, this, &CProperties3DAnimationOptionsPP::SensitivityReleased);

  // The two trail lengths: a trackbar (0 to 200) and an edit that follow each other.
  auto trail = [&](int row, const char* label, int sliderId, int editId, bool ahead) {
    layout->addWidget(new QLabel(label, this), row, 0);
    auto* slider = Named(new QSlider(Qt::Horizontal, this), sliderId);
    slider->setRange(0, 200);
    slider->setTickInterval(50);
    slider->setTickPosition(QSlider::TicksBelow);
    auto* edit = Named(new QLineEdit(this), editId);
    const int32_t frames = ahead ? options_.TrailFramesAhead() : options_.TrailFramesBehind();
    slider->setValue(frames);
    edit->setText(QString::number(frames));
    layout->addWidget(slider, row, 1);
    layout->addWidget(edit, row, 2);
    auto store = [this, ahead](int32_t value) {
      ahead ? options_.SetTrailFramesAhead(value) : options_.SetTrailFramesBehind(value);
      if (changed_) changed_();
    };
    connect(slider, &QSlider::sliderReleased, this, [slider, edit, store] {
      edit->setText(QString::number(slider->value()));
      store(slider->value());
    });
    // Every change that is a whole number is stored at once; any other text stores nothing, and when
    // the editing ends it is refused and the value the editing began with is stored back.
    kw::controls::InstallNumberField(edit, label, kw::pipeline::WholeNumber().AtLeast(0).EmptyRefused());
    // The edit has no upper limit but the slider stops at 200: a typed 350 puts the thumb at 200
    // while 350 is stored.
    auto show = [slider, store](int32_t value) {
      const QSignalBlocker block(slider);
      slider->setValue(value);
      store(value);
    };
    // Shared by the two handlers below, which outlive this call. It is the value to return to:
    // with 20 committed, typing 3, 35 and then 35x stores 3 and 35, and when editing ends 35x is
    // refused and 20 is stored again.
    auto committed = std::make_shared<int32_t>(frames);
    connect(edit, &QLineEdit::textChanged, this, [edit, show] {
      if (kw::controls::NumberFieldRefusal(edit).empty()) show(kw::controls::WholeFieldValue(edit));
    });
    // A released slider also counts as committed, so a later refused text goes back to this
    // position and not to an older one.
    connect(slider, &QSlider::sliderReleased, this, [slider, committed] { *committed = slider->value(); });
    connect(edit, &QLineEdit::editingFinished, this, [edit, show, committed] {
      if (kw::controls::NumberFieldsTaken({edit})) {
        *committed = kw::controls::WholeFieldValue(edit);
      } else {
        show(*committed);
      }
    });
  };
  trail(1, "Trail Frames to Draw Behind", 1006, 1561, false);
  trail(2, "Trail Frames to Draw Ahead", 1559, 1036, true);
  const struct {
    int id;
    const char* text;
    ViewOption option;
  } checks[] = {{1560, "Draw All Frames", VIEW_OPTION_TRAIL_ALL_FRAMES},
                {1962, "Trail of Target Paths", VIEW_OPTION_TARGET_TRAIL},
                {1963, "Trail of Landmark Paths", VIEW_OPTION_LANDMARK_TRAIL},
                {1964, "Trail of Segment Paths", VIEW_OPTION_SEGMENT_TRAIL},
                {1965, "Trail of Center of Mass Path", VIEW_OPTION_COM_TRAIL}};
  // Rows 0 to 2 hold the sensitivity and the two trails. The five boxes take rows 3 to 7, which
  // leaves row 8 for the Close button.
  int row = 3;
  for (const auto& c : checks) {
    auto* box = Named(new QCheckBox(c.text, this), c.id);
    box->setChecked(options_.Get(c.option));
    layout->addWidget(box, row++, 0, 1, 2);
    const ViewOption option = c.option;
    connect(box, &QCheckBox::clicked, this, [this, option] {
      options_.SetStored(option, !options_.Get(option));
      if (changed_) changed_();
    });
  }
  auto* close = Named(new QPushButton("Close", this), 2165);
  layout->addWidget(close, row, 2);
  connect(close, &QPushButton::clicked, this, [this] {
    if (onClose) onClose();
  });
}

// Writes through the reference, so the view's own sensitivity changes at once, and then saves it
// as text with six decimals: position 8 is saved as 0.950000. changed_ comes last, when both are
// up to date.
void CProperties3DAnimationOptionsPP::SensitivityReleased() {
  sensitivity_ = SensitivityOfPosition(sensitivitySlider_->value());
  char text[32];
  std::snprintf(text, sizeof text, "%f", static_cast<double>(sensitivity_));
  WriteProfileStdString("Settings", "mouseSensitivity", text);
  if (changed_) changed_();
}
