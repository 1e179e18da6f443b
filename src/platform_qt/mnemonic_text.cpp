/*
 * Copies the text without its marking ampersands, taking the character after each mark unexamined.
 */
#include "platform_qt/mnemonic_text.h"

namespace kw::platform {

QString WithoutMnemonics(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // "A&&B &C" becomes "A&B C"; a single "&" at the very end stays.
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

}  // namespace kw::platform
