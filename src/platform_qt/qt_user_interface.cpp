/*
 * Answers the engine's requests with Qt's dialogs, clipboard, desktop services and beep,
 * converting strings from and to UTF-8 on the way. Boxes, the shell, the clipboard, the folder
 * browser and the text prompt belong on the interface thread, which a debug build asserts; sounds
 * may be asked for on another thread and are queued to the right one. An ordinary message box
 * holds its caller in a nested event loop until it is answered, while a no-wait box is only queued
 * and its caller gets IDOK at once.
 */
#include "platform_qt/qt_user_interface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QThread>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "platform/program_folders.h"
#include "platform_qt/interface_thread.h"

namespace kw::platform {
namespace {

// The length is passed along, so a zero byte inside the text does not cut it short.
QString ToQ(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string FromQ(const QString& s) { return s.toUtf8().toStdString(); }

}  // namespace

int QtUserInterface::ShowMessageBox(const MessageBoxRequest& request) {
  AssertInterfaceThread("A message box");
  if ((request.style & MB_NOWAIT) != 0) {
    // Shown beside the window, which goes on, once the events waiting are handled (a window being
    // opened is shown first); the box deletes itself when closed.
    QPointer<QWidget> owner = static_cast<QWidget*>(request.owner);
    // A null QPointer alone could mean that no owner was given or that it has since been deleted.
    // The flag tells the two apart: a box whose owner is gone is not shown, one that never had an
    // owner is.
    const bool hadOwner = request.owner != nullptr;
    // Caption, text and icon are taken out of the request now, because the lambda runs after this
    // call has returned and the request may be gone by then.
    const QString title = ToQ(request.caption.empty() ? ApplicationTitle() : request.caption);
    const QString text = ToQ(request.text);
    const unsigned kind = request.style & 0xF0;
    const QMessageBox::Icon icon = kind == MB_ICONINFORMATION   ? QMessageBox::Information
                                   : kind == MB_ICONEXCLAMATION ? QMessageBox::Warning
                                   : kind == MB_ICONERROR       ? QMessageBox::Critical
                                                                : QMessageBox::NoIcon;
    QTimer::singleShot(0, qApp, [owner, hadOwner, title, text, icon] {
      if (hadOwner && owner.isNull()) return;
      auto* told = new QMessageBox(owner.data());
      told->setAttribute(Qt::WA_DeleteOnClose);
      told->setWindowModality(Qt::NonModal);
      told->setWindowTitle(title);
      told->setText(text);
      told->setObjectName("MessageBox");
      told->setIcon(icon);
      told->addButton(QMessageBox::Ok);
      told->show();
    });
    return IDOK;
  }
  QMessageBox box(static_cast<QWidget*>(request.owner));
  // A box asked for without a caption carries the program's name, as every other box does.
  box.setWindowTitle(ToQ(request.caption.empty() ? ApplicationTitle() : request.caption));
  box.setText(ToQ(request.text));
  box.setObjectName("MessageBox");
  switch (request.style & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  QAbstractButton* yes = nullptr;
  QAbstractButton* no = nullptr;
  QAbstractButton* cancel = nullptr;
  QAbstractButton* ok = nullptr;
  // The low four bits choose the buttons and the next four the icon. MB_YESNO | MB_ICONQUESTION |
  // MB_DEFBUTTON2 is 0x124: 0x4 gives Yes and No, 0x20 the question icon, and 0x100 makes No the
  // default.
  switch (request.style & 0xF) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      yes = box.addButton(QMessageBox::Yes);
      no = box.addButton(QMessageBox::No);
      if (!request.yesCaption.empty()) yes->setText(ToQ(request.yesCaption));
      if (!request.noCaption.empty()) no->setText(ToQ(request.noCaption));
      if ((request.style & 0xF) == MB_YESNOCANCEL) cancel = box.addButton(QMessageBox::Cancel);
      break;
    case MB_OKCANCEL:
      ok = box.addButton(QMessageBox::Ok);
      cancel = box.addButton(QMessageBox::Cancel);
      break;
    default:
      ok = box.addButton(QMessageBox::Ok);
      break;
  }
  QAbstractButton* help = nullptr;
  // Help needs both the style bit and a context id; with id 0 there is no page to open, so the
  // button is left out.
  if ((request.style & MB_HELP) && request.helpContextId != 0) help = box.addButton(QMessageBox::Help);
  // The button Return presses, as the style names it.
  QAbstractButton* second = yes != nullptr ? no : cancel;
  // Second is No in a box with Yes, otherwise Cancel if there is one; only Yes/No/Cancel has a
  // third. A style naming a button the box lacks sets no default here and leaves the choice to Qt.
  QAbstractButton* third = yes != nullptr ? cancel : nullptr;
  if ((request.style & MB_DEFBUTTON3) != 0 && third != nullptr)
    box.setDefaultButton(static_cast<QPushButton*>(third));
  else if ((request.style & MB_DEFBUTTON2) != 0 && second != nullptr)
    box.setDefaultButton(static_cast<QPushButton*>(second));
  // Any button ends exec, Help included, so after the help handler returns the same box is run
  // again until another button answers it.
  for (;;) {
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked && clicked == help) {
      InvokeMessageBoxHelp(request.helpContextId);
      continue;
    }
    if (clicked == yes) return IDYES;
    if (clicked == no) return IDNO;
    if (clicked == ok) return IDOK;
    if (clicked == cancel || clicked == nullptr) return cancel ? IDCANCEL : (yes ? IDNO : IDOK);
    return IDCANCEL;
  }
}

bool QtUserInterface::OpenAddress(const std::string&, const std::string& address) {
  AssertInterfaceThread("The shell");
  // fromUserInput also accepts text without a scheme, such as a bare host name or an absolute file
  // path, and makes a full URL of it.
  QUrl url = QUrl::fromUserInput(ToQ(address));
  // True means the desktop took the request, not that the document was opened.
  return QDesktopServices::openUrl(url);
}

namespace {
// A sound asked for on another thread (a live frame's) plays on the user-interface thread.
void BeepOnTheInterfaceThread() {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return;
  if (QThread::currentThread() == application->thread()) {
    QApplication::beep();
    return;
  }
  // Queued, so the asking thread does not wait for the sound.
  QMetaObject::invokeMethod(application, [] { QApplication::beep(); }, Qt::QueuedConnection);
}
}  // namespace

// Qt's beep knows no kinds, so the requested sound makes no difference.
void QtUserInterface::Beep(unsigned) { BeepOnTheInterfaceThread(); }

bool QtUserInterface::PlaySoundFile(const std::string& path) {
  if (!QFileInfo::exists(ToQ(path))) return false;
  BeepOnTheInterfaceThread();
  return true;
}

bool QtUserInterface::SetClipboardText(const std::string& text) {
  AssertInterfaceThread("The clipboard");
  QClipboard* clipboard = QApplication::clipboard();
  if (!clipboard) return false;
  clipboard->setText(ToQ(text));
  return true;
}

std::string QtUserInterface::GetClipboardText() {
  AssertInterfaceThread("The clipboard");
  QClipboard* clipboard = QApplication::clipboard();
  // A missing clipboard reads the same as an empty one.
  return clipboard ? FromQ(clipboard->text()) : std::string();
}

std::optional<std::string> QtUserInterface::BrowseForFolder(const std::string& title,
                                                            const std::string& startFolder) {
  AssertInterfaceThread("The folder browser");
  QString folder = QFileDialog::getExistingDirectory(QApplication::activeWindow(), ToQ(title), ToQ(startFolder));
  // The dialog returns an empty string when cancelled, which becomes an empty optional here.
  if (folder.isEmpty()) return {};
  return FromQ(folder);
}

std::optional<std::string> QtUserInterface::PromptText(const std::string& title, const std::string& label,
                                                       const std::string& initial) {
  AssertInterfaceThread("A text prompt");
  bool ok = false;
  QString text = QInputDialog::getText(QApplication::activeWindow(), ToQ(title), ToQ(label), QLineEdit::Normal,
                                       ToQ(initial), &ok);
  // The flag, not the text, tells a cancel: an empty line that was accepted comes back as an empty
  // string inside the optional.
  if (!ok) return {};
  return FromQ(text);
}

}  // namespace kw::platform
