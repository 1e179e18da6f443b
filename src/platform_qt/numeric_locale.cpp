/*
 * Resets the C library's LC_NUMERIC category for the whole process.
 */
#include "platform_qt/numeric_locale.h"

#include <clocale>

namespace kw::platform {

void KeepNumbersInTheCLocale() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace kw::platform
