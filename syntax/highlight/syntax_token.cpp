#include "syntax/highlight/syntax_token.h"

namespace syntax {

namespace {

constexpr std::string_view KIND_NAMES[] = {
#define X(kind) #kind,
    QUILLMERE_SYNTAX_TOKEN_KINDS(X)
#undef X
};
static_assert(std::size(KIND_NAMES) == syntax_token_kind_count);

struct CaptureName {
    std::string_view name;
    SyntaxTokenKind kind;
};

constexpr CaptureName CAPTURE_NAMES[] = {
    { "comment", SyntaxTokenKind::Comment },
    { "comment.doc", SyntaxTokenKind::CommentDoc },
    { "comment.documentation", SyntaxTokenKind::CommentDoc },
    { "string", SyntaxTokenKind::String },
    { "character", SyntaxTokenKind::String },
    { "escape", SyntaxTokenKind::StringEscape },
    { "string.escape", SyntaxTokenKind::StringEscape },
    { "string.regex", SyntaxTokenKind::StringRegex },
    { "string.regexp", SyntaxTokenKind::StringRegex },
    { "string.special.regex", SyntaxTokenKind::StringRegex },
    { "string.special", SyntaxTokenKind::StringSpecial },
    { "keyword", SyntaxTokenKind::Keyword },
    { "include", SyntaxTokenKind::Keyword },
    { "exception", SyntaxTokenKind::Keyword },
    { "storageclass", SyntaxTokenKind::Keyword },
    { "keyword.import", SyntaxTokenKind::Keyword },
    { "keyword.declaration", SyntaxTokenKind::Keyword },
    { "repeat", SyntaxTokenKind::KeywordControl },
    { "conditional", SyntaxTokenKind::KeywordControl },
    { "keyword.control", SyntaxTokenKind::KeywordControl },
    { "preproc", SyntaxTokenKind::Preproc },
    { "number", SyntaxTokenKind::Number },
    { "float", SyntaxTokenKind::Number },
    { "number.float", SyntaxTokenKind::Number },
    { "boolean", SyntaxTokenKind::Boolean },
    { "function", SyntaxTokenKind::Function },
    { "method", SyntaxTokenKind::Function },
    { "function.definition", SyntaxTokenKind::Function },
    { "function.method", SyntaxTokenKind::FunctionMethod },
    { "function.special", SyntaxTokenKind::FunctionSpecial },
    { "function.special.definition", SyntaxTokenKind::FunctionSpecial },
    { "constructor", SyntaxTokenKind::Constructor },
    { "type", SyntaxTokenKind::Type },
    { "selector", SyntaxTokenKind::Type },
    { "type.class", SyntaxTokenKind::Type },
    { "type.builtin", SyntaxTokenKind::TypeBuiltin },
    { "module.builtin", SyntaxTokenKind::TypeBuiltin },
    { "concept", SyntaxTokenKind::TypeInterface },
    { "type.interface", SyntaxTokenKind::TypeInterface },
    { "module", SyntaxTokenKind::Namespace },
    { "namespace", SyntaxTokenKind::Namespace },
    { "variable", SyntaxTokenKind::Variable },
    { "markup", SyntaxTokenKind::Variable },
    { "emphasis.markup", SyntaxTokenKind::Variable },
    { "link_text.markup", SyntaxTokenKind::Variable },
    { "strikethrough.markup", SyntaxTokenKind::Variable },
    { "emphasis.strong.markup", SyntaxTokenKind::Variable },
    { "parameter", SyntaxTokenKind::VariableParameter },
    { "variable.parameter", SyntaxTokenKind::VariableParameter },
    { "variable.special", SyntaxTokenKind::VariableSpecial },
    { "variable.builtin", SyntaxTokenKind::VariableBuiltin },
    { "field", SyntaxTokenKind::Property },
    { "property", SyntaxTokenKind::Property },
    { "variable.member", SyntaxTokenKind::Property },
    { "property.definition", SyntaxTokenKind::Property },
    { "variable.other.member", SyntaxTokenKind::Property },
    { "label", SyntaxTokenKind::Label },
    { "constant", SyntaxTokenKind::Constant },
    { "constant.builtin", SyntaxTokenKind::ConstantBuiltin },
    { "operator", SyntaxTokenKind::Operator },
    { "punctuation", SyntaxTokenKind::Punctuation },
    { "punctuation.bracket", SyntaxTokenKind::PunctuationBracket },
    { "delimiter", SyntaxTokenKind::PunctuationDelimiter },
    { "punctuation.delimiter", SyntaxTokenKind::PunctuationDelimiter },
    { "punctuation.special", SyntaxTokenKind::PunctuationSpecial },
    { "punctuation.list_marker", SyntaxTokenKind::PunctuationListMarker },
    { "punctuation.list_marker.markup", SyntaxTokenKind::PunctuationListMarker },
    { "tag", SyntaxTokenKind::Tag },
    { "tag.doctype", SyntaxTokenKind::Tag },
    { "attribute", SyntaxTokenKind::Attribute },
    { "attribute.jsx", SyntaxTokenKind::Attribute },
    { "text.title", SyntaxTokenKind::MarkupHeading },
    { "title.markup", SyntaxTokenKind::MarkupHeading },
    { "markup.heading", SyntaxTokenKind::MarkupHeading },
    { "text.uri", SyntaxTokenKind::MarkupLink },
    { "markup.link", SyntaxTokenKind::MarkupLink },
    { "link_uri.markup", SyntaxTokenKind::MarkupLink },
    { "markup.raw", SyntaxTokenKind::TextLiteral },
    { "text.literal", SyntaxTokenKind::TextLiteral },
    { "text.literal.markup", SyntaxTokenKind::TextLiteral },
    { "diff.plus", SyntaxTokenKind::DiffPlus },
    { "diff.minus", SyntaxTokenKind::DiffMinus },
    { "diff.delta", SyntaxTokenKind::DiffDelta },
    { "lifetime", SyntaxTokenKind::Lifetime },
};

std::optional<SyntaxTokenKind> exact_kind(std::string_view name)
{
    if (name.size() < 3 || name.size() > 30)
        return std::nullopt;
    for (auto const& entry : CAPTURE_NAMES) {
        if (entry.name.size() == name.size() && entry.name == name)
            return entry.kind;
    }
    return std::nullopt;
}

}

std::string_view syntax_token_kind_name(SyntaxTokenKind kind)
{
    return KIND_NAMES[static_cast<size_t>(kind)];
}

SyntaxTokenSlice const& empty_line_syntax_tokens()
{
    static SyntaxTokenSlice const empty = std::make_shared<std::vector<SyntaxToken> const>();
    return empty;
}

std::optional<SyntaxTokenKind> syntax_kind_from_capture_name(std::string_view name)
{
    // A long name keeps only the leading segments that fit.
    while (name.size() > 30) {
        auto dot = name.rfind('.');
        if (dot == std::string_view::npos)
            return std::nullopt;
        name = name.substr(0, dot);
    }
    while (true) {
        if (auto kind = exact_kind(name))
            return kind;
        auto dot = name.rfind('.');
        if (dot == std::string_view::npos)
            return std::nullopt;
        name = name.substr(0, dot);
    }
}

}
