#pragma once

// The vocabulary every highlighting path produces: a token kind per span of
// one line. Kind k from 1 to 42 is drawn with the theme's syntax colour k - 1;
// `Plain` has no colour and no capture maps to it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace syntax {

#define QUILLMERE_SYNTAX_TOKEN_KINDS(X)                                                                \
    X(Plain) X(Comment) X(CommentDoc) X(String) X(StringEscape) X(StringRegex) X(StringSpecial)       \
    X(Keyword) X(KeywordControl) X(Preproc) X(Number) X(Boolean) X(Function) X(FunctionMethod)         \
    X(FunctionSpecial) X(Constructor) X(Type) X(TypeBuiltin) X(TypeInterface) X(Namespace) X(Variable) \
    X(VariableParameter) X(VariableSpecial) X(VariableBuiltin) X(Property) X(Label) X(Constant)        \
    X(ConstantBuiltin) X(Operator) X(Punctuation) X(PunctuationBracket) X(PunctuationDelimiter)        \
    X(PunctuationSpecial) X(PunctuationListMarker) X(Tag) X(Attribute) X(MarkupHeading) X(MarkupLink)  \
    X(TextLiteral) X(DiffPlus) X(DiffMinus) X(DiffDelta) X(Lifetime)

enum class SyntaxTokenKind : uint8_t {
#define X(kind) kind,
    QUILLMERE_SYNTAX_TOKEN_KINDS(X)
#undef X
};

inline constexpr size_t syntax_token_kind_count = 43;

/// The kind's name ("KeywordControl"), for test output.
std::string_view syntax_token_kind_name(SyntaxTokenKind kind);

/// One highlighted span of one line: byte offsets within the line, end exclusive.
struct SyntaxToken {
    uint64_t start = 0;
    uint64_t end = 0;
    SyntaxTokenKind kind = SyntaxTokenKind::Plain;

    bool operator==(SyntaxToken const&) const = default;
};

/// A line's tokens: ascending, non-overlapping, shared and never changed once built.
using SyntaxTokenSlice = std::shared_ptr<std::vector<SyntaxToken> const>;

/// The one shared empty slice every line without tokens gets a share of.
SyntaxTokenSlice const& empty_line_syntax_tokens();

/// The kind a highlights-query capture paints: an exact name, else the name cut
/// at its last "." and tried again; none for names that paint nothing.
std::optional<SyntaxTokenKind> syntax_kind_from_capture_name(std::string_view name);

}
