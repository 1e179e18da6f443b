// Qt's application object applies the environment's locale to the C library (setlocale(LC_ALL,
// "")). The engine reads and writes numbers with the C library: in a locale with a decimal comma
// "6.5" would read as 6. Call this right after an application object is made: numbers go back to
// the C locale, the rest of the user's locale (text encoding, collation) stays.
#pragma once

namespace kw::platform {

void KeepNumbersInTheCLocale();

}  // namespace kw::platform
