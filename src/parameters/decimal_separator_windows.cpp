#include "parameters/decimal_separator.h"

#include <windows.h>

char decimalSeparatorForLocale(uint32_t localeId) {
    constexpr int capacity = 8;
    char separator[capacity];
    if (GetLocaleInfoA(localeId, LOCALE_SDECIMAL, separator, capacity) == 0 ||
        separator[0] == '\0') {
        return '.';
    }
    return separator[0];
}

char decimalSeparator() {
    // The user default includes what the user changed in the regional settings.
    static const char separator = decimalSeparatorForLocale(LOCALE_USER_DEFAULT);
    return separator;
}
