#include "parameters/decimal_separator.h"

#include <cstdlib>
#include <initializer_list>
#include <langinfo.h>
#include <locale.h>

const char* numericLocaleName(const char* lcAll, const char* lcNumeric, const char* lang) {
    for (const char* name : {lcAll, lcNumeric, lang}) {
        if (name != nullptr && name[0] != '\0') {
            return name;
        }
    }
    return nullptr;
}

char decimalSeparatorForLocale(const char* name) {
    // An empty name would make newlocale read the environment itself.
    if (name == nullptr || name[0] == '\0') {
        return '.';
    }
    const locale_t locale = newlocale(LC_NUMERIC_MASK, name, locale_t{});
    if (locale == locale_t{}) {
        return '.';
    }
    const char* radix = nl_langinfo_l(RADIXCHAR, locale);
    // A separator of several bytes, as in some UTF-8 locales, has no place in 8-bit texts.
    const char separator = radix[0] != '\0' && radix[1] == '\0' ? radix[0] : '.';
    freelocale(locale);
    return separator;
}

char decimalSeparator() {
    static const char separator = decimalSeparatorForLocale(
        numericLocaleName(std::getenv("LC_ALL"), std::getenv("LC_NUMERIC"), std::getenv("LANG")));
    return separator;
}
