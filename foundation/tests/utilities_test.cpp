#include "foundation/process/output_text.h"
#include "foundation/util/decimal.h"
#include "foundation/util/hex.h"
#include "foundation/util/path_utils.h"
#include "foundation/util/text_utils.h"
#include "test-support/temp_dir.h"

#include <gtest/gtest.h>

using namespace foundation;

TEST(TextUtils, DetectLineEnding)
{
    EXPECT_EQ(text_utils::detect_line_ending_from_texts({ "a\n", "b\rc", "d\n" }), "\r");
    EXPECT_EQ(text_utils::detect_line_ending_from_texts({ "a\r", "b\r\n", "c" }), "\r\n");
    EXPECT_EQ(text_utils::detect_line_ending_from_texts({ "", "", "" }), "\n");
}

TEST(TextUtils, CountLineEndings)
{
    EXPECT_EQ(text_utils::count_line_endings("a\r\nb\nc\rd\r\n"), (text_utils::LineEndingCounts { 2, 1, 1 }));
    EXPECT_EQ(text_utils::count_line_endings(""), (text_utils::LineEndingCounts { 0, 0, 0 }));
}

TEST(TextUtils, ShellSingleQuote)
{
    EXPECT_EQ(text_utils::shell_single_quote("it's"), "'it'\"'\"'s'");
    EXPECT_EQ(text_utils::shell_single_quote(""), "''");
    EXPECT_EQ(text_utils::shell_single_quote("$x `y`\n"), "'$x `y`\n'");
}

TEST(TextUtils, Utf8Check)
{
    struct Case {
        std::string_view bytes;
        size_t valid_prefix;
    };
    static constexpr Case cases[] = {
        { "", 0 },
        { "plain ascii", 11 },
        { "caf\xC3\xA9", 5 },
        { "\xE2\x82\xAC and \xF0\x9F\x98\x80", 12 },
        { "ab\xC3", 2 }, // cut short at the end
        { "a\xC0\xAF", 1 }, // overlong form of '/'
        { "a\xE0\x80\xAF", 1 }, // overlong three-byte form
        { "x\xED\xA0\x80", 1 }, // a UTF-16 surrogate
        { "\xF4\x90\x80\x80", 0 }, // past U+10FFFF
        { "\xF4\x8F\xBF\xBF!", 5 }, // U+10FFFF itself
        { "ok\x80", 2 }, // a lone continuation byte
        { "\xFF", 0 },
        { std::string_view("a\0b", 3), 3 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(text_utils::shell_single_quote(c.bytes));
        EXPECT_EQ(text_utils::valid_utf8_prefix(c.bytes), c.valid_prefix);
        EXPECT_EQ(text_utils::is_utf8(c.bytes), c.valid_prefix == c.bytes.size());
    }
}

TEST(Decimal, ParsesWholeTextsOnly)
{
    struct Case {
        std::string_view text;
        PlusSign plus;
        std::optional<int32_t> signed_value;
        std::optional<uint8_t> unsigned_value;
    };
    static constexpr Case cases[] = {
        { "0", PlusSign::Refused, 0, 0 },
        { "255", PlusSign::Refused, 255, 255 },
        { "256", PlusSign::Refused, 256, std::nullopt }, // past uint8_t
        { "-7", PlusSign::Refused, -7, std::nullopt },
        { "+7", PlusSign::Refused, std::nullopt, std::nullopt },
        { "+7", PlusSign::Allowed, 7, 7 },
        { "+-7", PlusSign::Allowed, std::nullopt, std::nullopt },
        { "+", PlusSign::Allowed, std::nullopt, std::nullopt },
        { "", PlusSign::Refused, std::nullopt, std::nullopt },
        { "-", PlusSign::Refused, std::nullopt, std::nullopt },
        { " 7", PlusSign::Refused, std::nullopt, std::nullopt },
        { "7 ", PlusSign::Refused, std::nullopt, std::nullopt },
        { "12a", PlusSign::Refused, std::nullopt, std::nullopt },
        { "0x10", PlusSign::Refused, std::nullopt, std::nullopt },
        { "2147483647", PlusSign::Refused, 2147483647, std::nullopt },
        { "2147483648", PlusSign::Refused, std::nullopt, std::nullopt },
        { "-2147483648", PlusSign::Refused, INT32_MIN, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(parse_decimal<int32_t>(c.text, c.plus), c.signed_value);
        EXPECT_EQ(parse_decimal<uint8_t>(c.text, c.plus), c.unsigned_value);
    }
}

TEST(TextUtils, PanicPayload)
{
    auto from = [](auto value) {
        try {
            throw value;
        } catch (...) {
            return std::current_exception();
        }
    };
    EXPECT_EQ(text_utils::panic_payload_to_string(from(std::runtime_error("boom")), "fallback"), "boom");
    EXPECT_EQ(text_utils::panic_payload_to_string(from(std::string("owned")), "fallback"), "owned");
    EXPECT_EQ(text_utils::panic_payload_to_string(from(42), "fallback"), "fallback");
}

TEST(Hex, EncodeDecode)
{
    EXPECT_EQ(hex::encode(std::string("\x00\xab", 2)), "00ab");
    EXPECT_EQ(hex::decode("00ab"), std::string("\x00\xab", 2));
    EXPECT_EQ(hex::decode("00AB"), std::string("\x00\xab", 2));
    EXPECT_EQ(hex::decode(""), std::string());
    EXPECT_FALSE(hex::decode("abc"));
    EXPECT_FALSE(hex::decode("0g"));
}

TEST(PathUtils, GitDirForWorkdir)
{
    test_support::TempDir dir;
    auto tools = dir / "tools.git";
    std::filesystem::create_directories(tools);
    EXPECT_EQ(path_utils::git_dir_for_workdir(tools), tools);
    std::filesystem::create_directories(tools / ".git");
    EXPECT_EQ(path_utils::git_dir_for_workdir(tools), tools / ".git");
    auto dot_git = dir / ".git";
    std::filesystem::create_directories(dot_git / ".git");
    EXPECT_EQ(path_utils::git_dir_for_workdir(dot_git), dot_git);
    EXPECT_EQ(path_utils::git_dir_for_workdir(""), "");
}

TEST(PathUtils, CanonicalizeOrOriginal)
{
    test_support::TempDir dir;
    EXPECT_EQ(path_utils::canonicalize_or_original(dir / "missing" / ".."), dir / "missing" / "..");
    std::filesystem::create_directories(dir / "real");
    std::filesystem::create_directory_symlink(dir / "real", dir / "link");
    EXPECT_EQ(path_utils::canonicalize_or_original(dir / "link" / "."), dir / "real");
}

TEST(OutputText, BytesToTextPreservingUtf8)
{
    struct Case {
        std::string bytes;
        std::string text;
    };
    Case const cases[] = {
        { "a\xff" "b", "a\\xffb" },
        { "x\xe2\x82", "x\\xe2\\x82" },
        { "\xc3\xa9", "\xc3\xa9" },
        { "\xe2\x82" "A", "\\xe2\\x82A" },
        { "\xed\xa0\x80", "\\xed\\xa0\\x80" }, // a surrogate is not valid UTF-8
        { "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80" },
        { std::string("nul\0byte", 8), std::string("nul\0byte", 8) },
        { "", "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(process::output_text::bytes_to_text_preserving_utf8(c.bytes), c.text);
    }
}
