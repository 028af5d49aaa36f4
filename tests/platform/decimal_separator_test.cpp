#include "platform/decimal_separator.h"

#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/number_text.h"
#include "support/coefficient_fixture.h"

namespace orvane {
namespace {

TEST(SelectedNumericLocaleName, TakesTheFirstVariableThatIsSetAndNotEmpty) {
    const struct {
        std::map<std::string, std::string> environment;
        const char* expected;
    } cases[] = {
        {{}, "C"},
        {{{"LANG", "de_DE.UTF-8"}}, "de_DE.UTF-8"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_NUMERIC", "fr_FR.UTF-8"}}, "fr_FR.UTF-8"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_NUMERIC", "fr_FR.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}},
         "en_US.UTF-8"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_NUMERIC", ""}, {"LC_ALL", ""}}, "de_DE.UTF-8"},
        {{{"LC_ALL", ""}}, "C"},
    };
    for (const auto& c : cases) {
        const auto lookup = [&](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(SelectedNumericLocaleName(lookup), c.expected);
    }
}

// Small locales with nothing but their numeric category, compiled with localedef into a
// temporary LOCPATH, so that the test does not depend on which locales the machine has.
class CompiledLocales : public ::testing::Test {
protected:
    static void SetUpTestSuite() { directory_ = std::make_unique<test::TemporaryDirectory>(); }
    static void TearDownTestSuite() { directory_.reset(); }

    // Compiles a locale whose decimal symbol is `decimalPoint` (a locale source symbol such as
    // "<U002C>"); false when localedef is not available.
    static bool Compile(const std::string& name, const std::string& decimalPoint,
                        const std::string& charmap) {
        const std::filesystem::path source = directory_->Path() / (name + ".src");
        test::WriteBytes(source, Bytes("LC_NUMERIC\ndecimal_point \"" + decimalPoint +
                                       "\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n"));
        const std::string command = "localedef -c -i '" + source.string() + "' -f " + charmap +
                                    " '" + (directory_->Path() / name).string() +
                                    "' >/dev/null 2>&1";
        (void)std::system(command.c_str());  // the missing categories give a non-zero status
        return std::filesystem::exists(directory_->Path() / name / "LC_NUMERIC");
    }

    static std::vector<unsigned char> Bytes(const std::string& text) {
        return {text.begin(), text.end()};
    }

    void SetUp() override {
        for (const char* name : {"LOCPATH", "LC_ALL", "LC_NUMERIC", "LANG"}) SaveVariable(name);
        setenv("LOCPATH", directory_->Path().c_str(), 1);
        if (!Compile("xx_COMMA", "<U002C>", "ANSI_X3.4-1968")) {
            GTEST_SKIP() << "localedef or its character maps are not installed";
        }
    }

    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

    void SaveVariable(const std::string& name) {
        const char* value = std::getenv(name.c_str());
        saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }

    static std::unique_ptr<test::TemporaryDirectory> directory_;
    std::map<std::string, std::optional<std::string>> saved_;
};

std::unique_ptr<test::TemporaryDirectory> CompiledLocales::directory_;

TEST_F(CompiledLocales, ReadsTheSeparatorOfTheNamedLocale) {
    EXPECT_EQ(DecimalSeparatorOfLocale("xx_COMMA"), ',');
    EXPECT_EQ(DecimalSeparatorOfLocale("C"), '.');
    EXPECT_EQ(DecimalSeparatorOfLocale("POSIX"), '.');
    EXPECT_EQ(DecimalSeparatorOfLocale("xx_NOWHERE.UTF-8"), '.');  // cannot be loaded
    EXPECT_EQ(DecimalSeparatorOfLocale(""), '.');
}

TEST_F(CompiledLocales, FallsBackToPointForASymbolOfMoreThanOneByte) {
    // The Arabic decimal separator U+066B takes two bytes in UTF-8.
    ASSERT_TRUE(Compile("xx_WIDE.UTF-8", "<U066B>", "UTF-8"));
    const locale_t wide =
        newlocale(LC_NUMERIC_MASK, "xx_WIDE.UTF-8", static_cast<locale_t>(nullptr));
    ASSERT_NE(wide, static_cast<locale_t>(nullptr));
    EXPECT_STREQ(nl_langinfo_l(RADIXCHAR, wide), "\xD9\xAB");
    freelocale(wide);
    EXPECT_EQ(DecimalSeparatorOfLocale("xx_WIDE.UTF-8"), '.');
}

TEST_F(CompiledLocales, ReadsTheEnvironmentWithoutChangingTheProcessLocale) {
    const std::string before = setlocale(LC_ALL, nullptr);
    unsetenv("LC_ALL");
    unsetenv("LC_NUMERIC");
    setenv("LANG", "xx_COMMA", 1);
    EXPECT_EQ(ReadDecimalSeparator(), ',');
    setenv("LC_NUMERIC", "C", 1);
    EXPECT_EQ(ReadDecimalSeparator(), '.');
    setenv("LC_ALL", "xx_COMMA", 1);
    EXPECT_EQ(ReadDecimalSeparator(), ',');
    EXPECT_EQ(setlocale(LC_ALL, nullptr), before);
}

// The conversions take the separator as an argument only: a process locale with "," as decimal
// point changes nothing.
TEST_F(CompiledLocales, ConversionsIgnoreTheProcessLocale) {
    const std::string before = setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(setlocale(LC_NUMERIC, "xx_COMMA"), nullptr);
    EXPECT_EQ(ParseFloatText("12.5", '.'), 12.5L);
    EXPECT_EQ(FormatResultText(12.5L, '.'), "12.5");
    EXPECT_EQ(FormatResultText(1.5e-7L, '.'), "1.5E-7");
    setlocale(LC_NUMERIC, before.c_str());
}

}  // namespace
}  // namespace orvane
