// SPDX-License-Identifier: MIT
// The decimal separator from the user's locale.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "output/decimal_separator.hpp"

namespace acq {
namespace {

// Sets the locale variables for one case and puts them back afterwards.
class LocaleEnvironment {
 public:
  // Checks that the separator follows the environment, LC_ALL before LC_NUMERIC before LANG. A
  // LocaleEnvironment clears the three variables when made, lets a test set its own, and restores
  // the old values when it goes out of scope. SystemDecimalSeparator is checked against the
  // variables directly, while DecimalSeparator gives what the last ReadDecimalSeparator call
  // found.
  LocaleEnvironment() {
    for (std::size_t i = 0; i < 3; ++i) {
      const char* value = std::getenv(kNames[i]);
      // Copied, since the pointer from getenv may not survive the unsetenv below. nullopt keeps
      // "not set" apart from "set but empty", so the destructor restores each as it was.
      saved_[i] = value ? std::optional<std::string>(value) : std::nullopt;
      unsetenv(kNames[i]);
    }
  }
  ~LocaleEnvironment() {
    for (std::size_t i = 0; i < 3; ++i) {
      saved_[i] ? setenv(kNames[i], saved_[i]->c_str(), 1) : unsetenv(kNames[i]);
    }
  }
  void Set(const char* name, const char* value) { setenv(name, value, 1); }

 private:
  static constexpr const char* kNames[3] = {"LC_ALL", "LC_NUMERIC", "LANG"};
  std::optional<std::string> saved_[3];
};

bool FrenchInstalled() {
  locale_t french = newlocale(LC_NUMERIC_MASK, "fr_FR.UTF-8", static_cast<locale_t>(0));
  if (french == static_cast<locale_t>(0)) return false;
  freelocale(french);
  return true;
}

TEST(DecimalSeparator, FollowsTheUsersLocale) {
  if (!FrenchInstalled()) {
    GTEST_SKIP() << "fr_FR.UTF-8 is not installed (scripts/bootstrap generates it)";
  }
  struct Row {
    const char* lc_all;
    const char* lc_numeric;
    const char* lang;
    char expected;
  };
  const Row rows[] = {
      {nullptr, nullptr, nullptr, '.'},
      {nullptr, nullptr, "fr_FR.UTF-8", ','},
      {nullptr, "fr_FR.UTF-8", "C", ','},
      {"C", "fr_FR.UTF-8", "fr_FR.UTF-8", '.'},
      {"fr_FR.UTF-8", "C", "C", ','},
      {nullptr, nullptr, "xx_YY.UTF-8", '.'},  // not installed: a full stop
  };
  for (const Row& row : rows) {
    // Made anew for each row, so a null entry means unset and nothing carries over from the row
    // before.
    LocaleEnvironment environment;
    if (row.lc_all) environment.Set("LC_ALL", row.lc_all);
    if (row.lc_numeric) environment.Set("LC_NUMERIC", row.lc_numeric);
    if (row.lang) environment.Set("LANG", row.lang);
    EXPECT_EQ(SystemDecimalSeparator(), row.expected)
        << (row.lc_all ? row.lc_all : "-") << ' ' << (row.lc_numeric ? row.lc_numeric : "-")
        << ' ' << (row.lang ? row.lang : "-");
  }
}

TEST(DecimalSeparator, ReadAgainOnDemandAndKept) {
  if (!FrenchInstalled()) {
    GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
  }
  LocaleEnvironment environment;
  environment.Set("LC_ALL", "fr_FR.UTF-8");
  ReadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), ',');
  environment.Set("LC_ALL", "C");
  EXPECT_EQ(DecimalSeparator(), ',');  // kept until read again
  ReadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), '.');
  // The process's own locale plays no part.
  std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  // LC_ALL is still "C" here, so a comma could come only from the setlocale call.
  ReadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), '.');
  // The locale belongs to the whole process; left French, it could change how later tests format
  // and read numbers.
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
}  // namespace acq
