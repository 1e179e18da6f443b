/*
 * Shows one real-time graph's description in a form and writes it back when the user presses OK.
 * The constructor creates the controls under numeric ids, connects the handlers that show or hide
 * dependent fields, installs the number rules and last calls ShowDescription to fill everything
 * in. The dialog edits its own copy, graph_. On OK, accept checks the visible, enabled number
 * fields first and then reads the controls into that copy, and EditBiofeedbackGraph hands it to
 * the caller only if the dialog was accepted.
 */
#include "realtime/ui/biofeedback_graph_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <vector>

#include "controls/number_fields.h"
#include "controls/object_names.h"
#include "core/number_text.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "pipeline/number_rule.h"
#include "pipeline/interaction.h"
#include "realtime/realtime_engine.h"

namespace kw::realtime::ui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }
// A number shown as "%g" shows it unless six digits do not keep it (1234.567), which the shortest
// text that reads back as the float then shows: OK reads back the number the graph holds.
QString G(float value) { return Q(kw::core::ParameterNumberText(value, kw::core::NumberPrecision::kSingle)); }
// The number of a field its rule took (the fields are read by their rules before anything is taken);
// kept: the value a hidden field that holds no number leaves as it was.
float ReadReal(const QLineEdit* edit, float kept) {
  return static_cast<float>(kw::controls::NumberFieldValue(edit, kept));
}
// As ReadReal, for whole numbers: kept comes back when the field holds no number.
int ReadInt(const QLineEdit* edit, int kept) { return kw::controls::WholeFieldValue(edit, kept); }

// "X", "Y", "Z" for 0 to 2, otherwise the component number + 1.
QString ComponentText(int component) {
  // Components are stored from 0 but shown from 1 or as a letter: 1 gives "Y" and 4 gives "5".
  // ReadComponent reverses this.
  if (component >= 0 && component <= 2) return QString(QChar("XYZ"[component]));
  return QString::number(component + 1);
}
// Accepts X, Y or Z in either case, otherwise a number counted from 1, so "Z" and "3" both give 2.
int ReadComponent(const QLineEdit* edit, int kept) {
  const std::string text = TrimmedBlanks(S(edit->text()));
  if (CompareNoCase(text, "X") == 0) return 0;
  if (CompareNoCase(text, "Y") == 0) return 1;
  if (CompareNoCase(text, "Z") == 0) return 2;
  // The fallback is raised by one before the read because one is taken off after it: a kept
  // component of 4 goes in as 5 and comes back as 4.
  return ReadInt(edit, kept + 1) - 1;
}

// The number fields of the dialog: their ids, names and rules.
struct NumberFieldOf {
  int id;
  const char* name;
  kw::pipeline::NumberRule rule;
};
// The constructor installs these rules and accept checks them, both from this one table, so a
// number field added to the dialog needs an entry here to get either. Each id must belong to a
// QLineEdit, because both users cast to it.
std::vector<NumberFieldOf> NumberFieldsOfDialog() {
  using kw::pipeline::RealNumber;
  using kw::pipeline::WholeNumber;
  // Allows the same letters that ReadComponent understands, and numbers from 1 because the first
  // component is shown as 1.
  const kw::pipeline::NumberRule component = WholeNumber().AtLeast(1).OrWords("X|Y|Z");
  return {{2059, "Frames to Chart", WholeNumber()},
          {1747, "Component", component},
          {2154, "Graph P2D StdDev Component", component},
          {2037, "Graph Position Column", WholeNumber()},
          {5161, "Graph Position Column Span", WholeNumber()},
          {1746, "Graph Position Row", WholeNumber()},
          {2274, "Graph Position Row Span", WholeNumber()},
          {1748, "Scale Min", RealNumber()},
          {2041, "Scale Max", RealNumber()},
          {1749, "Highlight Target Range", RealNumber()},
          {1750, "Highlight Target Range +_", RealNumber()},
          {1751, "Update Graph Every Nth Cycle", WholeNumber()},
          {1752, "Number of Cycles to Display", WholeNumber()},
          {2049, "Warn Yellow When (less than)", RealNumber()},
          {2046, "Warn Yellow When (greater than)", RealNumber()},
          {2047, "Warn Red When (less than)", RealNumber()},
          {2048, "Warn Red When (greater than)", RealNumber()},
          {2052, "Warn Sound When (less than)", RealNumber()},
          {2053, "Warn Sound When (greater than)", RealNumber()}};
}

// Joins the three parts that identify a signal with "::". accept splits the text at the first two
// separators, so a signal name may contain "::" but a folder may not.
std::string SignalText(int32_t type, const std::string& folder, const std::string& name) {
  return SignalTypeName(static_cast<SignalType>(type)) + "::" + folder + "::" + name;
}

void FillColours(QComboBox& combo, bool withDefault) {
  combo.clear();
  for (const std::string& name : ColorNames(withDefault)) combo.addItem(Q(name));
}

void ShowColour(QComboBox& combo, const std::array<float, 3>& colour) {
  const QString name = Q(ColorToName(colour));
  // Fixed-string matching ignores case. A colour whose name is not in the list still shows, as
  // edit text, which works because these combo boxes are editable.
  const int found = combo.findText(name, Qt::MatchFixedString);
  if (found >= 0) combo.setCurrentIndex(found);
  else combo.setEditText(name);
}

}  // namespace

// Gives the widget its object name and records it under the id so that Control can find it. The
// concrete type is returned so creation and use can be chained. Qt's parent still owns the widget;
// the map just points to it, and adding an id twice would replace the earlier entry.
template <typename T>
T* CRT_Add_Modify_Biofeedback_Graph_Dlg::Add(int id, T* widget) {
  widget->setObjectName(Q(kw::controls::ControlName(id)));
  controls_[id] = widget;
  return widget;
}

// Gives null for an unknown id. Callers cast the result with static_cast, so an id must always be
// looked up as the kind of widget it was added as.
QWidget* CRT_Add_Modify_Biofeedback_Graph_Dlg::Control(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

CRT_Add_Modify_Biofeedback_Graph_Dlg::CRT_Add_Modify_Biofeedback_Graph_Dlg(QWidget* parent,
                                                                         const BiofeedbackGraphInfo& graph,
                                                                         CDataTable* liveTable)
    : QDialog(parent), graph_(graph) {
  setObjectName(Q(kw::controls::DialogName(kBiofeedbackGraphDialogTemplate)));
  setWindowTitle("Add/Modify Real-Time Feedback");
  auto* grid = new QGridLayout(this);
  int row = 0;
  // Puts the label in column 0 and the widgets in the columns after it, then moves to the next
  // row. The longest rows have four widgets, hence the button box spanning five columns.
  const auto line = [&](const char* label, std::initializer_list<QWidget*> widgets) {
    grid->addWidget(new QLabel(label, this), row, 0);
    int column = 1;
    for (QWidget* w : widgets) grid->addWidget(w, row, column++);
    ++row;
  };
  const auto edit = [&](int id) { return Add(id, new QLineEdit(this)); };
  const auto check = [&](int id, const char* text) { return Add(id, new QCheckBox(text, this)); };
  const auto radio = [&](int id, const char* text) { return Add(id, new QRadioButton(text, this)); };
  const auto combo = [&](int id, bool editable) {
    auto* c = Add(id, new QComboBox(this));
    c->setEditable(editable);
    return c;
  };
  // The three kind buttons sit in a widget of their own, so together they take a single grid cell.
  auto* kinds = new QWidget(this);
  auto* kindRow = new QHBoxLayout(kinds);
  for (QWidget* w : {static_cast<QWidget*>(radio(2039, "No Graph")), static_cast<QWidget*>(radio(2038, "2D Graph")),
                     static_cast<QWidget*>(radio(2040, "Bar Chart"))})
    kindRow->addWidget(w);
  line("Graph Type", {kinds, check(2061, "Modify Frames to Chart"), edit(2059)});
  line("Data to Process", {combo(1028, true)});
  line("Component", {edit(1747), check(2153, "Graph P2D StdDev Component"), edit(2154)});
  line("Line Color", {combo(1104, true)});
  line("Graph Position", {new QLabel("Column:", this), edit(2037), new QLabel("Span", this), edit(5161)});
  line("", {new QLabel("Row:", this), edit(1746), new QLabel("Span", this), edit(2274)});
  line("", {radio(2042, "Automatically Scale to Signal Min/Max"), radio(2043, "Scale Graph to User Defined Min/Max")});
  line("", {Add(2044, new QLabel("Scale Min:", this)), edit(1748), Add(2045, new QLabel("Scale Max:", this)), edit(2041)});
  line("", {check(2054, "Highlight Target Range"), edit(1749), new QLabel("+_", this), edit(1750)});
  line("", {check(2050, "Highlight Metric Mean"), check(2051, "Highlight Metric StdDev")});
  line("Event Handling", {check(2057, "Anchor Graph Start Frame on Event"), combo(2058, true)});
  line("", {check(2062, "Anchor Graph Stop Frame on Event"), combo(2063, true)});
  line("", {check(2060, "Update Graph Every Nth Cycle"), edit(1751)});
  line("Number of Cycles to Display", {edit(1752)});
  // Several events can be chosen at once, each click toggling one row. Sorting places rows as they
  // are added, so a row's number says nothing about the order in the data; the code matches and
  // saves by text.
  auto* annotate = Add(2056, new QListWidget(this));
  annotate->setSelectionMode(QAbstractItemView::MultiSelection);
  annotate->setSortingEnabled(true);
  line("Select Events to Annotate", {annotate});
  line("Warn Yellow When:", {edit(2049), edit(2046), combo(2238, true)});
  line("Warn Red When:", {edit(2047), edit(2048), combo(2239, true)});
  line("Warn Sound When:", {edit(2052), edit(2053), combo(2242, true)});
  line("Also Change Background Color to", {radio(2240, "Only Graph"), radio(2241, "Graph Border")});
  auto* lowSound = Add(5318, new QPushButton("Sound File (Less than)", this));
  auto* highSound = Add(5319, new QPushButton("Sound File (Greater Than)", this));
  line("", {lowSound, edit(5320)});
  line("", {highSound, edit(5162)});
  auto* buttons = new QDialogButtonBox(this);
  auto* ok = Add(1, buttons->addButton("&OK", QDialogButtonBox::AcceptRole));
  auto* cancel = Add(2, buttons->addButton("&Cancel", QDialogButtonBox::RejectRole));
  ok->setDefault(true);
  (void)cancel;
  grid->addWidget(buttons, row, 0, 1, 5);
  // accept is virtual, so connecting to QDialog::accept still runs this class's version with its
  // field checks.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Each pair of choices is a group of its own.
  for (const auto& ids : {std::vector<int>{2039, 2038, 2040}, std::vector<int>{2042, 2043}, std::vector<int>{2240, 2241}}) {
    // Radio buttons under one parent exclude each other by default. The scaling pair and the
    // background pair both sit directly in the dialog, so without groups choosing a background
    // would clear the scaling choice.
    auto* group = new QButtonGroup(this);
    for (const int id : ids) group->addButton(static_cast<QRadioButton*>(Control(id)));
  }

  // Handlers.
  const auto shown = [this](int id, bool visible) {
    if (QWidget* w = Control(id)) w->setVisible(visible);
  };
  // The kind and scaling buttons react to clicked, which setChecked does not emit. Their handlers
  // thus follow the user alone, and ShowKind and ShowDescription set visibility themselves.
  connect(static_cast<QRadioButton*>(Control(2040)), &QRadioButton::clicked, this, [this, shown] {
    // The frame count appears only if its own box is already ticked, so switching to a bar chart
    // does not open a field the user left off.
    shown(2061, true), shown(2059, static_cast<QCheckBox*>(Control(2061))->isChecked()), shown(2057, false);
    Control(2056)->setEnabled(false);
  });
  connect(static_cast<QRadioButton*>(Control(2038)), &QRadioButton::clicked, this, [this, shown] {
    shown(2061, false), shown(2059, false), shown(2057, true);
    Control(2056)->setEnabled(true);
  });
  connect(static_cast<QRadioButton*>(Control(2039)), &QRadioButton::clicked, this, [=] { shown(2057, true); });
  // Both buttons control the same four widgets, the two limits and their labels: 2042 hides them
  // and 2043 shows them. The bound names are copied into captures of their own because lambdas
  // could not capture structured bindings before C++20.
  for (const auto& [id, visible] : {std::pair{2042, false}, std::pair{2043, true}})
    connect(static_cast<QRadioButton*>(Control(id)), &QRadioButton::clicked, this, [=, v = visible] {
      for (const int limit : {2041, 1748, 2045, 2044}) shown(limit, v);
    });
  // Each box shows or hides the field it governs. toggled also fires for setChecked, but only when
  // the state changes, so ShowDescription sets the visibility explicitly for the case where it
  // does not.
  for (const auto& [box, target] : {std::pair{2057, 2058}, std::pair{2062, 2063}, std::pair{2061, 2059}})
    connect(static_cast<QCheckBox*>(Control(box)), &QCheckBox::toggled, this, [=, t = target](bool on) { shown(t, on); });
  connect(static_cast<QCheckBox*>(Control(2153)), &QCheckBox::toggled, this, [this, shown](bool on) {
    shown(2154, on);
    if (!on) return;
    auto* component = static_cast<QLineEdit*>(Control(1747));
    // Fills in a starting value: "3" when the component field is empty, otherwise the component
    // after the stored one, counted from 1. A stored 0, which is X, gives "2".
    static_cast<QLineEdit*>(Control(2154))
        ->setText(component->text().isEmpty() ? QString("3") : QString::number(graph_.Component + 2));
  });
  // Links a button to its path field and, through a member pointer, to the matching string in
  // graph_, so one lambda serves both sounds. The inner handler copies what it needs, as this
  // helper ends with the constructor.
  const auto soundButton = [this](QPushButton* button, int editId, std::string BiofeedbackGraphInfo::*field) {
    connect(button, &QPushButton::clicked, this, [this, editId, field] {
      auto* edit = static_cast<QLineEdit*>(Control(editId));
      const std::string current = S(edit->text());
      // The chooser opens in the folder of the present path: "sounds/low.wav" gives "sounds".
      // Either kind of slash counts, and a bare file name or an empty field gives no folder.
      const size_t slash = current.find_last_of("/\\\\");
      const std::vector<std::string> chosen = kw::pipeline::PipelineInteraction().ChooseOpenFiles(
          "Sound File", "Audio files (*.wav)|*.wav||", true,
          slash == std::string::npos ? std::string() : current.substr(0, slash));
      // A cancelled or empty choice leaves both the field and the description unchanged.
      if (chosen.empty() || chosen.front().empty()) return;
      edit->setText(Q(chosen.front()));
      graph_.*field = chosen.front();
    });
  };
  soundButton(lowSound, 5320, &BiofeedbackGraphInfo::SoundFileWhenLessThan);
  soundButton(highSound, 5162, &BiofeedbackGraphInfo::SoundFileWhenGreaterThan);
  // Runs after all the rows are built, because each id in the table must already have its control.
  for (const NumberFieldOf& field : NumberFieldsOfDialog())
    kw::controls::InstallNumberField(static_cast<QLineEdit*>(Control(field.id)), field.name, field.rule);
  // Comes last, since it needs the controls to exist and relies on the toggled handlers connected
  // above.
  ShowDescription(liveTable);
}

// Kind 1 is the 2D graph, 0 no graph, and any other value is shown as a bar chart. The bar-chart
// frame box is hidden for kind 1 and the two event anchor boxes appear just for it.
void CRT_Add_Modify_Biofeedback_Graph_Dlg::ShowKind(int kind) {
  static_cast<QRadioButton*>(Control(kind == 1 ? 2038 : kind == 0 ? 2039 : 2040))->setChecked(true);
  Control(2061)->setVisible(kind != 1);
  Control(2059)->setVisible(kind != 1 && graph_.BarChartFramesGiven);
  Control(2057)->setVisible(kind == 1);
  Control(2062)->setVisible(kind == 1);
  Control(2056)->setEnabled(true);
}

// Fills the form from graph_. The order matters: the lists get their rows before anything is
// selected in them, and some visibility is set after the check marks whose handlers would change
// it.
void CRT_Add_Modify_Biofeedback_Graph_Dlg::ShowDescription(CDataTable* liveTable) {
  const BiofeedbackGraphInfo& g = graph_;
  const auto editText = [this](int id, const QString& text) { static_cast<QLineEdit*>(Control(id))->setText(text); };
  const auto checked = [this](int id, bool on) { static_cast<QAbstractButton*>(Control(id))->setChecked(on); };
  auto* line = static_cast<QComboBox*>(Control(1104));
  FillColours(*line, false);
  ShowColour(*line, g.GraphColor);
  const std::array<std::pair<int, const std::array<float, 3>*>, 3> backgrounds{
      {{2238, &g.YellowThresholdBackground}, {2239, &g.RedThresholdBackground}, {2242, &g.SoundThresholdBackground}}};
  for (const auto& [id, colour] : backgrounds) {
    auto* combo = static_cast<QComboBox*>(Control(id));
    FillColours(*combo, true);
    // Set as text, so a background colour that has no entry in the list is still shown by name.
    combo->setEditText(Q(ColorToName(*colour)));
  }
  checked(g.ChangeEntireScreenBackground ? 2241 : 2240, true);
  editText(2037, QString::number(g.Column));
  editText(1746, QString::number(g.Row));
  editText(5161, QString::number(g.ColumnSpan));
  editText(2274, QString::number(g.RowSpan));
  ShowKind(g.GraphKind);
  checked(2050, g.HighlightMean);
  checked(2051, g.HighlightStandardDeviation);
  checked(2054, g.HighlightTarget);
  editText(1749, G(g.TargetValue));
  editText(1750, G(g.TargetStandardDeviation));
  checked(g.UseUserDefinedMinMax ? 2043 : 2042, true);
  // Checking the scaling button in code does not emit clicked, so the limits are shown or hidden
  // here.
  for (const int id : {2041, 1748, 2045, 2044}) Control(id)->setVisible(g.UseUserDefinedMinMax);
  editText(2041, G(g.UserDefinedMax));
  editText(1748, G(g.UserDefinedMin));
  editText(1747, ComponentText(g.Component));
  {
    // Keeps the toggled handler from filling 2154 with its suggested value. The lines after the
    // block set the visibility and the stored component instead, so a P2DComponent of 2 shows as
    // "3". When the box is off the field stays hidden and empty, and accept keeps the old
    // component.
    const QSignalBlocker block(Control(2153));
    checked(2153, g.GraphP2DStandardDeviation);
  }
  Control(2154)->setVisible(g.GraphP2DStandardDeviation);
  if (g.GraphP2DStandardDeviation) editText(2154, QString::number(g.P2DComponent + 1));
  auto* data = static_cast<QComboBox*>(Control(1028));
  auto* annotate = static_cast<QListWidget*>(Control(2056));
  auto* start = static_cast<QComboBox*>(Control(2058));
  auto* stop = static_cast<QComboBox*>(Control(2063));
  // Adds the signals of one table to the lists. An empty onlyFile takes all entries and a negative
  // onlyType all signal types. Event labels go to the annotation list and both anchor boxes; other
  // signals go to the data box as type, folder and name.
  const auto addRows = [&](CDataTable& table, const std::string& onlyFile, int onlyType) {
    for (int32_t entry = 0; entry < static_cast<int32_t>(table.FileEntries.size()); ++entry) {
      if (!onlyFile.empty() && table.FileEntries[static_cast<size_t>(entry)]->FileName != onlyFile) continue;
      for (int32_t type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) {
        if (onlyType >= 0 && type != onlyType) continue;
        for (int32_t i = 0;; ++i) {
          CRow* row = table.GetSignalAt(entry, static_cast<SignalType>(type), i);
          // A null row marks the end of this type's signals; no count is asked for.
          if (row == nullptr) break;
          if (type == SignalTypes::EVENT_LABEL) {
            annotate->addItem(Q(row->signalName));
            start->addItem(Q(row->signalName));
            stop->addItem(Q(row->signalName));
          } else {
            data->addItem(Q(SignalText(type, FolderNameFromFlag(row->processed, row->folder), row->signalName)));
          }
        }
      }
    }
  };
  // The live table offers everything it holds, while the global data table adds just the P2D
  // signals of its "GLOBAL" entry. Either table may be absent.
  if (liveTable != nullptr) addRows(*liveTable, std::string(), -1);
  if (g_pDataTable != nullptr) addRows(*g_pDataTable, "GLOBAL", SignalTypes::P2D);
  // Needs the rows added above. Names are compared without regard to case, and accept later stores
  // the spelling of the row.
  for (int i = 0; i < annotate->count(); ++i)
    for (const std::string& label : g.EventsToAnnotate)
      if (CompareNoCase(S(annotate->item(i)->text()), label) == 0) annotate->item(i)->setSelected(true);
  if (!g.SignalName.empty()) {
    const QString text = Q(SignalText(g.SignalTypeId, g.SignalFolder, g.SignalName));
    // The stored signal may be in neither table, for example when no live data is loaded. It is
    // then added, so that the box can show it and OK keeps it.
    if (data->findText(text, Qt::MatchFixedString) < 0) data->addItem(text);
    data->setCurrentIndex(data->findText(text, Qt::MatchFixedString));
  } else {
    // Qt makes the first item added to an empty combo box current, so without this line a graph
    // with no signal would seem to have one, and OK would store it.
    data->setEditText(QString());
  }
  editText(2049, G(g.WarnYellowLessThan));
  editText(2046, G(g.WarnYellowGreaterThan));
  editText(2047, G(g.WarnRedLessThan));
  editText(2048, G(g.WarnRedGreaterThan));
  editText(2052, G(g.WarnSoundLessThan));
  editText(2053, G(g.WarnSoundGreaterThan));
  editText(5320, Q(g.SoundFileWhenLessThan));
  editText(5162, Q(g.SoundFileWhenGreaterThan));
  checked(2057, g.AnchorToStartEvent);
  start->setVisible(g.AnchorToStartEvent);
  checked(2062, g.AnchorToStopEvent);
  stop->setVisible(g.AnchorToStopEvent);
  checked(2060, g.UpdateOnEvent);
  editText(1752, QString::number(g.CyclesToDisplay));
  editText(1751, QString::number(g.UpdateEventNumber));
  // Set after the rows were added, for the same reason: the first event label would otherwise
  // stand as the anchor. Labels that are in no table can still be shown this way.
  start->setEditText(Q(g.StartEventAnchor));
  stop->setEditText(Q(g.StopEventAnchor));
  editText(2059, QString::number(g.BarChartFrames));
  checked(2061, g.BarChartFramesGiven);
  // Has to follow the check mark on 2061, whose toggled handler shows the field for any kind. For
  // a 2D graph with a given frame count, the handler shows it and this line hides it again.
  Control(2059)->setVisible(g.BarChartFramesGiven && g.GraphKind != 1);
}

// Works in two passes, checking first and storing second, so a refused number leaves graph_
// unchanged by this call and the dialog open.
void CRT_Add_Modify_Biofeedback_Graph_Dlg::accept() {
  BiofeedbackGraphInfo& g = graph_;
  const auto edit = [this](int id) { return static_cast<QLineEdit*>(Control(id)); };
  const auto isChecked = [this](int id) { return static_cast<QAbstractButton*>(Control(id))->isChecked(); };
  const auto comboText = [this](int id) { return S(static_cast<QComboBox*>(Control(id))->currentText()); };
  // Every shown field is read by its rule before anything is taken.
  std::vector<QLineEdit*> shown;
  // Hidden or disabled fields are left out, so the user is never stopped by a number that cannot
  // be seen or edited. isVisibleTo asks about visibility relative to the dialog, which also works
  // while the dialog itself is not on screen.
  for (const NumberFieldOf& field : NumberFieldsOfDialog())
    if (edit(field.id)->isVisibleTo(this) && edit(field.id)->isEnabled()) shown.push_back(edit(field.id));
  // Returning without calling QDialog::accept keeps the dialog open for correction.
  if (!kw::controls::NumberFieldsTaken(shown)) return;
  // Positions, spans and frame counts are kept within 1 to 100,000.
  const auto size = [&](int id, int kept) { return std::clamp(ReadInt(edit(id), kept), 1, kGraphSizeLimit); };
  // The field rule accepts any whole number, so the range is applied here without a message: 0 is
  // stored as 1 and 250000 as 100000.
  g.Column = size(2037, g.Column);
  g.Row = size(1746, g.Row);
  g.ColumnSpan = size(5161, g.ColumnSpan);
  g.RowSpan = size(2274, g.RowSpan);
  if (isChecked(2038)) g.GraphKind = 1;
  else if (isChecked(2040)) g.GraphKind = 2;
  else if (isChecked(2039)) g.GraphKind = 0;
  // With automatic scaling the former limits stay in the description, so they are there again when
  // user-defined scaling is next chosen.
  if (isChecked(2042)) {
    g.UseUserDefinedMinMax = false;
  } else {
    g.UseUserDefinedMinMax = true;
    g.UserDefinedMax = ReadReal(edit(2041), g.UserDefinedMax);
    g.UserDefinedMin = ReadReal(edit(1748), g.UserDefinedMin);
  }
  // Cleared before parsing, so text without two separators, such as an empty box, means no signal,
  // with TARGET as the type.
  g.SignalTypeId = SignalTypes::TARGET;
  g.SignalFolder.clear();
  g.SignalName.clear();
  const std::string data = comboText(1028);
  // For "TYPE::FOLDER::A::B", first is 4 and second is 12. The folder is then the 6 characters
  // from position 6, and the name is everything from position 14, "A::B".
  const size_t first = data.find("::");
  const size_t second = first == std::string::npos ? std::string::npos : data.find("::", first + 2);
  if (second != std::string::npos) {
    g.SignalTypeId = static_cast<int32_t>(SignalTypeFromName(data.substr(0, first)));
    g.SignalFolder = data.substr(first + 2, second - first - 2);
    g.SignalName = data.substr(second + 2);
  }
  // The lower bound matters for values that did not pass the field rule, such as a kept one from a
  // hidden field: a negative component becomes 0.
  g.Component = std::max(0, ReadComponent(edit(1747), g.Component));
  g.GraphP2DStandardDeviation = isChecked(2153);
  g.P2DComponent = std::max(0, ReadComponent(edit(2154), g.P2DComponent));
  g.GraphColor = NameToColor(comboText(1104));
  g.YellowThresholdBackground = NameToColor(comboText(2238));
  g.RedThresholdBackground = NameToColor(comboText(2239));
  g.SoundThresholdBackground = NameToColor(comboText(2242));
  // Anything other than "Only Graph" counts as changing the background beyond the graph.
  g.ChangeEntireScreenBackground = !isChecked(2240);
  g.HighlightMean = isChecked(2050);
  g.HighlightStandardDeviation = isChecked(2051);
  g.HighlightTarget = isChecked(2054);
  g.TargetValue = ReadReal(edit(1749), g.TargetValue);
  g.TargetStandardDeviation = ReadReal(edit(1750), g.TargetStandardDeviation);
  g.WarnYellowLessThan = ReadReal(edit(2049), g.WarnYellowLessThan);
  g.WarnYellowGreaterThan = ReadReal(edit(2046), g.WarnYellowGreaterThan);
  g.WarnRedLessThan = ReadReal(edit(2047), g.WarnRedLessThan);
  g.WarnRedGreaterThan = ReadReal(edit(2048), g.WarnRedGreaterThan);
  g.WarnSoundLessThan = ReadReal(edit(2052), g.WarnSoundLessThan);
  g.WarnSoundGreaterThan = ReadReal(edit(2053), g.WarnSoundGreaterThan);
  // Read from the fields, so a typed path counts as much as one picked with the button.
  g.SoundFileWhenLessThan = S(edit(5320)->text());
  g.SoundFileWhenGreaterThan = S(edit(5162)->text());
  // Rebuilt from the selected rows, so the stored labels follow the list's sorted order rather
  // than their former one.
  g.EventsToAnnotate.clear();
  auto* annotate = static_cast<QListWidget*>(Control(2056));
  for (int i = 0; i < annotate->count(); ++i)
    if (annotate->item(i)->isSelected()) g.EventsToAnnotate.push_back(S(annotate->item(i)->text()));
  // The event name is taken only while its box is ticked; otherwise the earlier name stays in the
  // description and shows again when the box is next ticked.
  g.AnchorToStartEvent = isChecked(2057);
  if (g.AnchorToStartEvent) g.StartEventAnchor = comboText(2058);
  g.AnchorToStopEvent = isChecked(2062);
  if (g.AnchorToStopEvent) g.StopEventAnchor = comboText(2063);
  g.UpdateOnEvent = isChecked(2060);
  g.CyclesToDisplay = ReadInt(edit(1752), g.CyclesToDisplay);
  g.UpdateEventNumber = ReadInt(edit(1751), g.UpdateEventNumber);
  // Read even when the field is hidden, so the count survives; BarChartFramesGiven records
  // separately whether the box was ticked.
  g.BarChartFrames = size(2059, g.BarChartFrames);
  g.BarChartFramesGiven = isChecked(2061);
  // Closes the dialog with the Accepted result, so it must come after graph_ is complete:
  // EditBiofeedbackGraph copies it as soon as exec returns.
  QDialog::accept();
}

// Runs the dialog modally and returns true only for OK, in which case graph has been replaced. On
// cancel the caller's graph is untouched. Without an engine there is no live table, and the lists
// then offer just what the global data table and the stored description supply.
bool EditBiofeedbackGraph(QWidget* parent, BiofeedbackGraphInfo& graph) {
  CRealTimeEngine* engine = RealTimeEngine();
  CRT_Add_Modify_Biofeedback_Graph_Dlg dialog(parent, graph, engine != nullptr ? &engine->Table() : nullptr);
  if (dialog.exec() != QDialog::Accepted) return false;
  graph = dialog.Graph();
  return true;
}

}  // namespace kw::realtime::ui
