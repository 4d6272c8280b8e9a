/*
 * Checks which character separates decimals, with one set of tests for Windows and another for
 * other systems. On Windows the separator is looked up by locale identifier. Elsewhere
 * numericLocaleName first picks a locale name from three environment values, and
 * decimalSeparatorForLocale then turns a name into a character. In both sets the point is the
 * answer when the locale cannot be used.
 */
#include "parameters/decimal_separator.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>
#endif

namespace {

#ifdef _WIN32

TEST(DecimalSeparator, ComesFromTheLocaleInformation) {
    struct Case {
        LCID locale;
        char expected;
    };
    const Case cases[] = {
        {MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT), '.'},
        {MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT), ','},
        {MAKELCID(MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), SORT_DEFAULT), ','},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decimalSeparatorForLocale(c.locale), c.expected) << "locale " << c.locale;
    }
}

TEST(DecimalSeparator, IsThePointForAnUnknownLocale) {
    EXPECT_EQ(decimalSeparatorForLocale(0xFFFFFFFF), '.');
}

// Compares the two functions instead of naming a character, so the test holds whatever the user's
// settings are.
TEST(DecimalSeparator, IsTheUsersOne) {
    EXPECT_EQ(decimalSeparator(), decimalSeparatorForLocale(LOCALE_USER_DEFAULT));
}

#else

constexpr const char* commaLocale = "de_DE.UTF-8";

// Tries to create the locale, since newlocale returns a zero locale_t when the system lacks it. A
// locale that was created has to be freed again.
bool isInstalled(const char* name) {
    const locale_t locale = newlocale(LC_NUMERIC_MASK, name, locale_t{});
    if (locale == locale_t{}) {
        return false;
    }
    freelocale(locale);
    return true;
}

TEST(DecimalSeparator, TheLocaleComesFromTheFirstVariableSet) {
    struct Case {
        const char* lcAll;
        const char* lcNumeric;
        const char* lang;
        const char* expected;
    };
    // An empty value counts as unset, so the search moves on from LC_ALL to LC_NUMERIC and then to
    // LANG. "C" is a value like any other and stops the search, as the last row shows. With
    // nothing set the result is null, which EXPECT_STREQ accepts as equal to an expected null.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr},
        {"", "", "", nullptr},
        {"de_DE.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"},
        {"", "fr_FR.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8"},
        {nullptr, "fr_FR.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8"},
        {nullptr, "", "en_US.UTF-8", "en_US.UTF-8"},
        {"C", "fr_FR.UTF-8", nullptr, "C"},
    };
    for (const Case& c : cases) {
        const char* name = numericLocaleName(c.lcAll, c.lcNumeric, c.lang);
        EXPECT_STREQ(name, c.expected)
            << (c.lcAll ? c.lcAll : "(unset)") << ", " << (c.lcNumeric ? c.lcNumeric : "(unset)")
            << ", " << (c.lang ? c.lang : "(unset)");
    }
}

TEST(DecimalSeparator, IsThePointWithoutAUsableLocale) {
    for (const char* name :
         {static_cast<const char*>(nullptr), "", "C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
        EXPECT_EQ(decimalSeparatorForLocale(name), '.') << (name ? name : "(null)");
    }
}

TEST(DecimalSeparator, ComesFromAnInstalledLocale) {
    if (!isInstalled(commaLocale)) {
        GTEST_SKIP() << commaLocale << " is not installed";
    }
    EXPECT_EQ(decimalSeparatorForLocale(commaLocale), ',');
}

// Sets an environment variable for the life of the object.
class EnvironmentVariable {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; string literals
    // do. The previous value is copied before setenv replaces it.
    EnvironmentVariable(const char* name, const char* value) : name_(name) {
        if (const char* previous = std::getenv(name)) {
            previous_ = previous;
        }
        setenv(name, value, 1);
    }
    ~EnvironmentVariable() {
        if (previous_) {
            setenv(name_, previous_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, when its own life ends.
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};

// The separator is read once per process, so a fresh process shows what the user's environment
// gives: the death test runs it with the environment of this one.
TEST(DecimalSeparator, IsReadFromTheUsersEnvironment) {
    if (!isInstalled(commaLocale)) {
        GTEST_SKIP() << commaLocale << " is not installed";
    }
    // In this style the child process starts the test program afresh and runs just this test, so
    // no separator read earlier in the parent is carried over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The empty LC_ALL must be passed over for the comma locale to count, and LANG would give a
    // point if LC_NUMERIC were ignored.
    const EnvironmentVariable lcAll("LC_ALL", "");
    const EnvironmentVariable lcNumeric("LC_NUMERIC", commaLocale);
    const EnvironmentVariable lang("LANG", "C");
    // The exit code carries the separator out of the child: 44 for a comma, where a point would be
    // 46.
    EXPECT_EXIT(std::exit(decimalSeparator()), testing::ExitedWithCode(','), "");
}

#endif

} // namespace
