/*
 * Builds the two forms that edit the settings for exporting a 3D animation, one for a video file
 * and one for frame images, and registers them as the editors of their value types. Each editor
 * copies the incoming values to a local, fills the controls and a shared kind of event list, and
 * connects handlers that keep dependent controls in step. On accept, onAccept gathers controls and
 * event lists into the local copy, which FinishForm receives together with the caller's values.
 * The handlers refer to locals of the editor, so they are valid only during its call.
 */
#include "dialogs/animation_export_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

#include "controls/object_names.h"
#include "controls/save_file_prompt.h"
#include "core/paths.h"
#include "core/settings.h"
#include "data/data_table.h"
#include "dialogs/command_form.h"
#include "pipeline/command_dialogs.h"
#include "platform/user_interface.h"
#include "view3d/scene/animation_export.h"
#include "workspace/animation_view.h"
#include "workspace/file_list.h"

namespace kw::dialogs {

namespace {

std::string Text(const QLineEdit* edit) { return FromQ(edit->text()); }

// An id of 0 or less leaves the label without an object name, so it cannot be found by id later.
QLabel* Label(CommandForm& form, QGridLayout* grid, int id, const QString& text, int row, int column, int span = 1) {
  auto* label = new QLabel(text, &form);
  if (id > 0) label->setObjectName(ToQ(kw::controls::ControlName(id)));
  grid->addWidget(label, row, column, 1, span);
  return label;
}

// A negative rate stands for "not known" and gives the text "Undefined"; 30 gives "30.000000". An
// overlong text would be cut to the buffer by snprintf.
std::string FrameRateText(float rate) {
  if (rate < 0) return "Current Frame Rate = Undefined";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "Current Frame Rate = %f", static_cast<double>(rate));
  return buffer;
}

}  // namespace

void AnimationWindowSize(int& width, int& height) {
  int32_t w = 0, h = 0;
  kw::workspace::AnimationView().WindowSize(w, h);
  width = w, height = h;
}

bool EditVideoExportDialog(VideoExportValues& values, QWidget* parent) {
  CommandForm form(458, "Export 3D Animation to Video File", parent);
  VideoExportValues edited = values;
  kw::events::EventSequenceControls events;
  events.SetLists(values.eventSequence, values.excludeEvents);
  events.FillDefinedEvents(g_pDataTable);

  QGridLayout* files = form.Group("");
  QLineEdit* motion = form.Edit(files, 1447, "Motion File", values.fileName);
  QLineEdit* video = form.Edit(files, 1448, "Exported Video File", values.videoFileName);
  // The edit before it has just added a row, so rowCount() - 1 puts the button beside that edit;
  // the frame rate label below uses rowCount() to start a new row.
  QPushButton* browse = form.Button(files, 1227, "Browse", files->rowCount() - 1, 2);
  QLabel* rate = Label(form, files, 5170, ToQ(FrameRateText(values.currentFrameRate)), files->rowCount(), 0, 2);
  QLineEdit* divisor = form.Edit(files, 1449, "Frame Rate Divisor", values.frameRateDivisor);
  QComboBox* size = form.Combo(files, 1906, "Output Size", false);
  size->addItem("CUSTOM");
  for (const auto& preset : kw::view3d::kVideoSizes) size->addItem(preset.text);
  int windowWidth = 0, windowHeight = 0;
  AnimationWindowSize(windowWidth, windowHeight);
  Label(form, files, 5171, ToQ(" Current Window Size = " + std::to_string(windowWidth) + " x " + std::to_string(windowHeight)),
        files->rowCount() - 1, 2);
  QLineEdit* width = form.Edit(files, 1450, "Output Width", values.outputWidth, 5169);
  QLineEdit* height = form.Edit(files, 1014, "Output Height", values.outputHeight, 1013);
  QWidget* widthLabel = form.findChild<QWidget*>(ToQ(kw::controls::ControlName(5169)));
  QWidget* heightLabel = form.findChild<QWidget*>(ToQ(kw::controls::ControlName(1013)));
  auto showCustom = [=](bool shown) {
    for (QWidget* w : {static_cast<QWidget*>(width), static_cast<QWidget*>(height), widthLabel, heightLabel})
      if (w != nullptr) w->setVisible(shown);
  };
  // Index 0 is "CUSTOM" and the presets follow, so a combo index is one more than its place in
  // kVideoSizes: index 3 means kVideoSizes[2]. The width and height fields are shown only for
  // index 0.
  const int preset = kw::view3d::VideoSizePresetIndex(edited.outputWidth, edited.outputHeight);
  size->setCurrentIndex(preset);
  showCustom(preset == 0);
  width->setText(ToQ(edited.outputWidth));
  height->setText(ToQ(edited.outputHeight));
  // A chosen preset takes effect at once: the size members and the custom edits follow it.
  auto applyPreset = [&edited, size, width, height](bool fromEdits) {
    const int index = size->currentIndex();
    if (index == 0 && fromEdits) {
      edited.outputWidth = Text(width);
      edited.outputHeight = Text(height);
    } else if (index >= 1 && index <= 8) {
      edited.outputWidth = std::to_string(kw::view3d::kVideoSizes[index - 1].width);
      edited.outputHeight = std::to_string(kw::view3d::kVideoSizes[index - 1].height);
    }
  };
  // The activated signal comes only from a choice by the user, so the setCurrentIndex call above
  // does not run this handler.
  QObject::connect(size, QOverload<int>::of(&QComboBox::activated), &form, [=, &edited](int index) {
    showCustom(index == 0);
    applyPreset(false);
    width->setText(ToQ(edited.outputWidth));
    height->setText(ToQ(edited.outputHeight));
  });
  // The known rate belongs to the motion file passed in, so the label turns to "Undefined" as soon
  // as the user edits the name.
  QObject::connect(motion, &QLineEdit::textEdited, &form, [rate] { rate->setText(ToQ(FrameRateText(-1))); });
  QObject::connect(browse, &QPushButton::clicked, &form, [&form, video] {
    // A name without an extension is given ".avi" before it is asked about.
    const QString path =
        kw::controls::PromptSaveFile(&form, kw::controls::PromptOf(kw::controls::SaveDialog::videoExport));
    if (path.isEmpty()) return;
    video->setText(path);
  });
  auto* lists = new EventListsGroup(events, "", 1410, &form);
  form.body->addWidget(lists);
  form.Buttons(kw::controls::kIdOk, "OK");
  // The size goes through applyPreset, because the edits count only for "CUSTOM". The event lists
  // are read from events, the object the list group was built on, not from its widgets.
  form.onAccept = [&] {
    edited.fileName = Text(motion);
    edited.videoFileName = Text(video);
    edited.frameRateDivisor = Text(divisor);
    applyPreset(true);
    edited.eventSequence = events.sequence;
    edited.excludeEvents = events.excluded;
    return true;
  };
  return FinishForm(form, values, edited);
}

bool EditImageExportDialog(AnimationImageExportValues& values, QWidget* parent) {
  CommandForm form(462, "Export 3D Animation Frame to Image File", parent);
  AnimationImageExportValues edited = values;
  kw::events::EventSequenceControls events;
  events.SetLists(values.eventSequence, values.excludeEvents);
  events.FillDefinedEvents(g_pDataTable);

  QGridLayout* grid = form.Group("");
  QComboBox* file = form.Combo(grid, 5209, "Motion File", true);
  QStringList names;
  if (g_pWorkspaceFileList != nullptr) {
    for (int32_t i = 0; i < g_pWorkspaceFileList->GetRegisteredFileCount(); ++i)
      names << ToQ(g_pWorkspaceFileList->GetRegisteredNameAt(i));
  }
  names.sort(Qt::CaseInsensitive);
  file->addItems(names);
  int selected = -1;
  // The position found in names is used as the combo index, so the items must stay in this sorted
  // order. The comparison ignores case, and the last match wins.
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(ToQ(values.fileName), Qt::CaseInsensitive) == 0) selected = i;
  // A file that is not registered is added after the sorted names, so opening the form does not
  // replace it with another file.
  if (selected < 0) {
    file->addItem(ToQ(values.fileName));
    selected = file->count() - 1;
  }
  file->setCurrentIndex(selected);
  QLineEdit* image = form.Edit(grid, 1448, "Exported Image File", values.imageFileName, 5337);
  QPushButton* browse = form.Button(grid, 1227, "Browse", grid->rowCount() - 1, 2);
  QCheckBox* append = form.Check(grid, 5336, "Export File as Filename plus Frame Number", values.appendFrameToFileName);
  QComboBox* format = form.Combo(grid, 5210, "Image File Format", true);
  QWidget* formatLabel = form.findChild<QWidget*>(ToQ(kw::controls::ControlName(5335)));
  format->addItems({"png", "bmp", "jpg", "gif"});
  std::string lower = values.imageFormat;
  // The search below is case-sensitive, so "PNG" must become "png" to be found. The cast to
  // unsigned char is needed because tolower is undefined for negative values.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const int formatIndex = format->findText(ToQ(lower), Qt::MatchExactly);
  format->setCurrentIndex(formatIndex);
  // A format outside the list is kept as text instead of falling back to a listed one.
  if (formatIndex < 0) format->setEditText(ToQ(lower));
  QLineEdit* width = form.Edit(grid, 1450, "Output Width", values.outputWidth, 5169);
  QLineEdit* height = form.Edit(grid, 1014, "Output Height", values.outputHeight, 1013);
  QLineEdit* start = form.Edit(grid, 1420, "Start Frame", values.startFrame);
  QLineEdit* end = form.Edit(grid, 1075, "End Frame", values.endFrame);
  QLabel* imageLabel = form.findChild<QLabel*>(ToQ(kw::controls::ControlName(5337)));
  auto showAppend = [=](bool on) {
    format->setVisible(on);
    if (formatLabel != nullptr) formatLabel->setVisible(on);
    if (imageLabel != nullptr) imageLabel->setText(on ? "Select Image Folder" : "Select Image File");
  };
  // The clicked signal is not sent for the initial state of the box, so the visibility is set
  // directly here.
  format->setVisible(values.appendFrameToFileName);
  if (formatLabel != nullptr) formatLabel->setVisible(values.appendFrameToFileName);
  QObject::connect(append, &QCheckBox::clicked, &form, showAppend);
  // With frame numbers appended the user chooses a folder, starting from the recent one in the
  // settings. Otherwise a file is asked for, starting from the current text, and an empty answer
  // keeps that text.
  QObject::connect(browse, &QPushButton::clicked, &form, [&form, append, image] {
    if (append->isChecked()) {
      const std::string start = GetProfileStdString("Recent Folder", "FilePath");
      image->setText(ToQ(BrowseForFolder(start)));
      return;
    }
    kw::controls::SaveFilePrompt prompt = kw::controls::PromptOf(kw::controls::SaveDialog::imageExport);
    prompt.start = image->text();
    const QString path = kw::controls::PromptSaveFile(&form, prompt);
    if (!path.isEmpty()) image->setText(path);
  });
  form.body->addWidget(new EventListsGroup(events, "", 1410, &form));
  form.Buttons(kw::controls::kIdOk, "OK");
  form.onAccept = [&] {
    edited.fileName = FromQ(file->currentText());
    edited.imageFileName = Text(image);
    edited.outputWidth = Text(width);
    edited.outputHeight = Text(height);
    edited.startFrame = Text(start);
    edited.endFrame = Text(end);
    edited.eventSequence = events.sequence;
    edited.excludeEvents = events.excluded;
    edited.appendFrameToFileName = append->isChecked();
    static const char* kFormats[4] = {"png", "bmp", "jpg", "gif"};
    // kFormats must keep the order of the combo items, since the index found in one is used in the
    // other. "gif" is found at 3 and gives "gif"; an unlisted "tif" gives -1 and is stored as
    // typed.
    const int index = format->findText(format->currentText(), Qt::MatchExactly);
    edited.imageFormat = index >= 0 && index < 4 ? kFormats[index] : FromQ(format->currentText());
    return true;
  };
  return FinishForm(form, values, edited);
}

void InstallAnimationExportDialogs() {
  using kw::pipeline::SetCommandDialog;
  // A function rather than a stored pointer, so each opening takes the window active at that
  // moment as parent.
  auto parent = [] { return QApplication::activeWindow(); };
  SetCommandDialog<VideoExportValues>([=](auto& v) { return EditVideoExportDialog(v, parent()); });
  SetCommandDialog<AnimationImageExportValues>([=](auto& v) { return EditImageExportDialog(v, parent()); });
}

}  // namespace kw::dialogs
