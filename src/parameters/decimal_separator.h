// The decimal separator of the user's regional settings. The plug-in shares its process with the
// host, so the separator is looked up without ever changing the process locale.
#pragma once

#include <cstdint>

// The user's separator, read once per process; a point when none is set.
char decimalSeparator();

#ifdef _WIN32
// The first character of the locale's decimal separator; a point when the locale has none.
char decimalSeparatorForLocale(uint32_t localeId);
#else
// The locale that names the numeric conventions in the user's environment: the first of
// LC_ALL, LC_NUMERIC and LANG that is set and not empty; null when there is none.
const char* numericLocaleName(const char* lcAll, const char* lcNumeric, const char* lang);

// The decimal separator of the named locale; a point when there is no name, when the locale is
// not installed, or when its separator does not fit in one byte.
char decimalSeparatorForLocale(const char* name);
#endif
