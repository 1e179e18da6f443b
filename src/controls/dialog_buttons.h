// The OK and Cancel buttons that close the app's dialogs.
#pragma once

class QDialog;
class QHBoxLayout;

namespace kw::controls {

// A right-aligned row of "OK" (IDC_1, the default, accepts) and "Cancel" (IDC_2, rejects).
QHBoxLayout* OkCancelRow(QDialog* dialog);

}  // namespace kw::controls
