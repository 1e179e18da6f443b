// Texts written with the resource convention for ampersands ("&x" marks the access key x, "&&"
// stands for one "&") on Qt widgets.
#pragma once

#include <QString>

namespace kw::platform {

// For a widget that shows its text as it stands (a label without a buddy): the access-key marks
// removed and every "&&" shown as one "&". Buttons, menu items, tabs and labels with a buddy read
// the convention themselves.
QString WithoutMnemonics(const QString& text);

}  // namespace kw::platform
