#include "syntax/highlight/highlight_spec.h"

#include "syntax/alloc/syntax_alloc.h"
#include "syntax/grammars/grammar_table.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <tree_sitter/api.h>
#include <utility>

namespace syntax {

namespace {

// Which grammar and which query files each language uses. Query files are
// the grammar packages' published ones ("published.<grammar>.<file>") or our
// own (queries/<name>.scm); several files are joined with a line feed, the
// later ones winning overlaps.
struct Binding {
    DiffSyntaxLanguage language;
    std::string_view grammar;
    std::array<std::string_view, 3> highlights;
    std::array<std::string_view, 2> injections;
};

using L = DiffSyntaxLanguage;

constexpr Binding BINDINGS[] = {
    { L::Markdown, "markdown", { "published.markdown.highlights.scm" }, "published.markdown.injections.scm" },
    { L::MarkdownInline, "markdown_inline", { "published.markdown_inline.highlights.scm" }, "" },
    { L::Html, "html", { "html-tags.highlights.scm", "html.highlights.scm" }, { "html.injections.scm" } },
    { L::Vue, "vue", { "html-tags.highlights.scm", "vue.highlights.scm" },
        { "vue.injections.scm", "lang-attribute.injections.scm" } },
    { L::Svelte, "svelte", { "html-tags.highlights.scm", "svelte.highlights.scm" },
        { "svelte.injections.scm", "lang-attribute.injections.scm" } },
    { L::Css, "css", { "published.css.highlights.scm" }, "" },
    { L::Hcl, "hcl", { "hcl.highlights.scm" }, "" },
    { L::Bicep, "bicep", { "published.bicep.highlights.scm" }, "published.bicep.injections.scm" },
    { L::Lua, "lua", { "published.lua.highlights.scm" }, "published.lua.injections.scm" },
    { L::Make, "make", { "published.make.highlights.scm", "make.appendix.scm" }, "make.injections.scm" },
    { L::Ini, "ini", { "published.ini.highlights.scm" }, "" },
    { L::Properties, "properties", { "published.properties.highlights.scm" }, "" },
    { L::Nix, "nix", { "published.nix.highlights.scm" }, "published.nix.injections.scm" },
    { L::Kotlin, "kotlin", { "published.kotlin.highlights.scm" }, "" },
    { L::Zig, "zig", { "published.zig.highlights.scm" }, "published.zig.injections.scm" },
    { L::Groovy, "groovy", { "groovy.highlights.scm" }, "" },
    { L::Elixir, "elixir", { "published.elixir.highlights.scm" }, "" },
    { L::Haskell, "haskell", { "published.haskell.highlights.scm" }, "published.haskell.injections.scm" },
    { L::Julia, "julia", { "published.julia.highlights.scm" }, "" },
    { L::OCaml, "ocaml", { "published.ocaml.highlights.scm" }, "" },
    { L::OCamlInterface, "ocaml_interface", { "published.ocaml.highlights.scm" }, "" },
    { L::Solidity, "solidity", { "published.solidity.highlights.scm" }, "" },
    { L::Asm, "asm", { "published.asm.highlights.scm" }, "" },
    { L::Llvm, "llvm", { "published.llvm.highlights.scm" }, "" },
    { L::Csv, "csv", { "published.csv.highlights.scm" }, "" },
    { L::Kdl, "kdl", { "published.kdl.highlights.scm" }, "" },
    { L::Ron, "ron", { "published.ron.highlights.scm" }, "" },
    { L::Cue, "cue", { "published.cue.highlights.scm" }, "" },
    { L::V, "v", { "v.highlights.scm" }, "" },
    { L::Pascal, "pascal", { "published.pascal.highlights.scm" }, "" },
    { L::Rust, "rust", { "published.rust.highlights.scm" }, "published.rust.injections.scm" },
    { L::Python, "python", { "published.python.highlights.scm" }, "" },
    { L::JavaScript, "javascript",
        { "published.javascript.highlights.scm", "published.javascript.highlights-jsx.scm" },
        "published.javascript.injections.scm" },
    { L::JsDoc, "jsdoc", { "published.jsdoc.highlights.scm" }, "" },
    { L::TypeScript, "typescript",
        { "published.javascript.highlights.scm", "published.typescript.highlights.scm" },
        "published.javascript.injections.scm" },
    { L::Tsx, "tsx",
        { "published.javascript.highlights.scm", "published.typescript.highlights.scm",
            "published.javascript.highlights-jsx.scm" },
        "published.javascript.injections.scm" },
    { L::Regex, "regex", { "published.regex.highlights.scm" }, "" },
    { L::Go, "go", { "published.go.highlights.scm" }, "go.injections.scm" },
    { L::GoMod, "gomod", { "published.gomod.highlights.scm" }, "" },
    { L::C, "c", { "published.c.highlights.scm" }, "" },
    { L::Cpp, "cpp", { "published.c.highlights.scm", "published.cpp.highlights.scm" }, "published.cpp.injections.scm" },
    { L::ObjectiveC, "objc", { "published.c.highlights.scm", "published.objc.highlights.scm" }, "" },
    { L::CSharp, "c_sharp", { "published.c_sharp.highlights.scm" }, "" },
    { L::FSharp, "fsharp", { "published.fsharp.highlights.scm" }, "" },
    { L::Java, "java", { "published.java.highlights.scm" }, "" },
    { L::Php, "php", { "published.php.highlights.scm" }, "published.php.injections.scm" },
    { L::Ruby, "ruby", { "published.ruby.highlights.scm" }, "" },
    { L::PowerShell, "powershell", { "published.powershell.highlights.scm" }, "" },
    { L::Swift, "swift", { "published.swift.highlights.scm" }, "" },
    { L::R, "r", { "published.r.highlights.scm" }, "" },
    { L::Dart, "dart", { "published.dart.highlights.scm" }, "" },
    { L::Scala, "scala", { "published.scala.highlights.scm" }, "" },
    { L::Perl, "perl", { "published.perl.highlights.scm" }, "" },
    { L::Json, "json", { "json.highlights.scm" }, "" },
    { L::Toml, "toml", { "published.toml.highlights.scm" }, "" },
    { L::Yaml, "yaml", { "published.yaml.highlights.scm" }, "" },
    { L::Sql, "sql", { "published.sql.highlights.scm" }, "" },
    { L::GitCommit, "gitcommit", { "published.gitcommit.highlights.scm" }, "" },
    { L::Bash, "bash", { "published.bash.highlights.scm" }, "" },
    { L::Xml, "xml", { "xml.highlights.scm" }, "" },
};

Binding const* binding_for(DiffSyntaxLanguage language)
{
    for (auto const& binding : BINDINGS) {
        if (binding.language == language)
            return &binding;
    }
    return nullptr;
}

[[noreturn]] void fatal(char const* message, std::string const& detail)
{
    std::fprintf(stderr, "%s: %s\n", message, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

std::string_view string_value(TSQuery const* query, uint32_t id)
{
    uint32_t length = 0;
    char const* text = ts_query_string_value_for_id(query, id, &length);
    return { text, length };
}

// Reads the predicates and `#set!` properties of every pattern. Predicates
// other than the five text predicates (#lua-match?, #is-not?, #offset! ...)
// are not evaluated, so their patterns apply unconditionally.
void read_pattern_predicates(CompiledQuery& compiled)
{
    auto const* query = compiled.query;
    uint32_t patterns = ts_query_pattern_count(query);
    compiled.predicates.resize(patterns);
    compiled.properties.resize(patterns);
    for (uint32_t pattern = 0; pattern < patterns; ++pattern) {
        uint32_t step_count = 0;
        auto const* steps = ts_query_predicates_for_pattern(query, pattern, &step_count);
        uint32_t at = 0;
        while (at < step_count) {
            uint32_t end = at;
            while (end < step_count && steps[end].type != TSQueryPredicateStepTypeDone)
                ++end;
            std::span<TSQueryPredicateStep const> predicate(steps + at, end - at);
            at = end + 1;
            if (predicate.empty() || predicate[0].type != TSQueryPredicateStepTypeString)
                continue;
            auto name = string_value(query, predicate[0].value_id);
            auto args = predicate.subspan(1);
            if (name == "set!") {
                QueryProperty property;
                for (size_t i = 0; i < args.size(); ++i) {
                    if (args[i].type == TSQueryPredicateStepTypeCapture) {
                        if (i > 0 || args.size() == 1)
                            property.capture = args[i].value_id;
                        continue;
                    }
                    auto value = std::string(string_value(query, args[i].value_id));
                    if (property.key.empty())
                        property.key = value;
                    else if (!property.value)
                        property.value = value;
                }
                if (!property.key.empty())
                    compiled.properties[pattern].push_back(std::move(property));
                continue;
            }
            QueryTextPredicate text_predicate;
            if (name == "eq?")
                text_predicate.op = QueryTextPredicate::Op::Eq;
            else if (name == "not-eq?")
                text_predicate.op = QueryTextPredicate::Op::NotEq;
            else if (name == "match?")
                text_predicate.op = QueryTextPredicate::Op::Match;
            else if (name == "not-match?")
                text_predicate.op = QueryTextPredicate::Op::NotMatch;
            else if (name == "any-of?")
                text_predicate.op = QueryTextPredicate::Op::AnyOf;
            else if (name == "not-any-of?")
                text_predicate.op = QueryTextPredicate::Op::NotAnyOf;
            else
                continue;
            if (args.empty() || args[0].type != TSQueryPredicateStepTypeCapture)
                continue;
            text_predicate.capture = args[0].value_id;
            for (auto const& arg : args.subspan(1)) {
                if (arg.type == TSQueryPredicateStepTypeCapture)
                    text_predicate.other_capture = arg.value_id;
                else
                    text_predicate.values.emplace_back(string_value(query, arg.value_id));
            }
            using Op = QueryTextPredicate::Op;
            if (text_predicate.op == Op::Match || text_predicate.op == Op::NotMatch) {
                if (text_predicate.values.empty())
                    continue;
                RE2::Options options;
                options.set_log_errors(false);
                auto regex = std::make_shared<RE2>(text_predicate.values[0], options);
                // A pattern our engine cannot read is left unevaluated.
                if (!regex->ok())
                    continue;
                text_predicate.regex = std::move(regex);
            }
            compiled.predicates[pattern].push_back(std::move(text_predicate));
        }
    }
}

// Walks a query text's top-level patterns (which start at depth 0 with "(",
// "[" or a string), skipping comments and strings; `visit(start, end)` is
// called for each pattern in order.
template<typename Visit>
void for_each_top_level_pattern(std::string_view text, Visit&& visit)
{
    std::optional<size_t> start;
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == ';') {
            auto end = text.find('\n', i);
            i = end == std::string_view::npos ? text.size() : end;
            continue;
        }
        if (depth == 0 && (c == '(' || c == '[' || c == '"')) {
            if (start)
                visit(*start, i);
            start = i;
        }
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\')
                    ++i;
            }
            continue;
        }
        if (c == '(' || c == '[')
            ++depth;
        else if ((c == ')' || c == ']') && depth > 0)
            --depth;
    }
    if (start)
        visit(*start, text.size());
}

// The part of a query to drop for an error at `offset`: the failing node
// alone when it is one alternative of a "[...]", else its whole pattern.
std::pair<size_t, size_t> failing_part_of_query(std::string_view text, size_t offset)
{
    std::vector<std::pair<char, size_t>> open;
    for (size_t i = 0; i < text.size() && i < offset; ++i) {
        char c = text[i];
        if (c == ';') {
            auto end = text.find('\n', i);
            i = end == std::string_view::npos ? text.size() : end;
        } else if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\')
                    ++i;
            }
        } else if (c == '(' || c == '[') {
            open.emplace_back(c, i);
        } else if ((c == ')' || c == ']') && !open.empty()) {
            open.pop_back();
        }
    }
    if (open.size() >= 2 && open.back().first == '(' && open[open.size() - 2].first == '[') {
        size_t node_start = open.back().second;
        int depth = 0;
        for (size_t i = node_start; i < text.size(); ++i) {
            if (text[i] == '(')
                ++depth;
            else if (text[i] == ')' && --depth == 0)
                return { node_start, i + 1 };
        }
    }
    std::pair<size_t, size_t> found { 0, text.size() };
    for_each_top_level_pattern(text, [&](size_t start, size_t end) {
        if (start <= offset && offset < end)
            found = { start, end };
    });
    return found;
}

// Some published queries are written for "first match wins"; ours paint by
// "last match wins", so their patterns are taken in reverse order.
constexpr std::string_view FIRST_MATCH_WINS_QUERIES[] = { "published.go.highlights.scm" };

std::string reversed_patterns(std::string_view text)
{
    std::vector<std::string_view> patterns;
    for_each_top_level_pattern(text, [&](size_t start, size_t end) { patterns.push_back(text.substr(start, end - start)); });
    std::string reversed;
    for (auto pattern = patterns.rbegin(); pattern != patterns.rend(); ++pattern) {
        reversed += *pattern;
        reversed += '\n';
    }
    return reversed;
}

// Published queries are written against other versions of their grammars
// now and then: a pattern naming a node type or field this grammar lacks, or
// written in a syntax this runtime does not read, is dropped (the smallest
// edit that makes the query compile); any other error is a fault.
std::optional<CompiledQuery> compile_published_query(TSLanguage const* grammar, std::string text, std::string* error)
{
    for (int attempt = 0; attempt < 64; ++attempt) {
        uint32_t offset = 0;
        TSQueryError type = TSQueryErrorNone;
        auto* probe = ts_query_new(grammar, text.data(), uint32_t(text.size()), &offset, &type);
        if (probe) {
            ts_query_delete(probe);
            break;
        }
        if (type != TSQueryErrorNodeType && type != TSQueryErrorField && type != TSQueryErrorStructure
            && type != TSQueryErrorSyntax)
            break;
        auto [start, end] = failing_part_of_query(text, offset);
        text.erase(start, end - start);
    }
    return compile_query(grammar, text, error);
}

std::string query_text(std::span<std::string_view const> files)
{
    std::string text;
    for (auto file : files) {
        if (file.empty())
            continue;
        auto part = find_query_text(file);
        if (!part)
            fatal("highlights.scm should compile", "missing query file " + std::string(file));
        if (!text.empty())
            text += '\n';
        bool reverse = std::find(std::begin(FIRST_MATCH_WINS_QUERIES), std::end(FIRST_MATCH_WINS_QUERIES), file)
            != std::end(FIRST_MATCH_WINS_QUERIES);
        text += reverse ? reversed_patterns(*part) : std::string(*part);
    }
    return text;
}

// Our own query texts must compile as written; only texts that take in a
// published query get the smallest edit.
std::optional<CompiledQuery> compile_bound_query(TSLanguage const* grammar, std::span<std::string_view const> files,
    std::string* error)
{
    bool published = std::any_of(files.begin(), files.end(), [](auto file) { return file.starts_with("published."); });
    if (published)
        return compile_published_query(grammar, query_text(files), error);
    return compile_query(grammar, query_text(files), error);
}

std::unique_ptr<TreesitterHighlightSpec> build_spec(DiffSyntaxLanguage language)
{
    syntax_alloc::install_mimalloc_allocator();
    auto const* binding = binding_for(language);
    if (!binding)
        fatal("tree-sitter grammar should exist", std::string(diff_syntax_language_name(language)));
    auto const* grammar = find_grammar(binding->grammar);
    if (!grammar)
        return nullptr;
    auto spec = std::make_unique<TreesitterHighlightSpec>();
    spec->language = grammar;
    std::string error;
    auto highlights = compile_bound_query(grammar, binding->highlights, &error);
    if (!highlights)
        fatal("highlights.scm should compile", std::string(diff_syntax_language_name(language)) + ": " + error);
    spec->highlight_query = std::move(*highlights);
    uint32_t captures = ts_query_capture_count(spec->highlight_query.query);
    spec->capture_kinds.reserve(captures);
    for (uint32_t i = 0; i < captures; ++i) {
        uint32_t length = 0;
        char const* name = ts_query_capture_name_for_id(spec->highlight_query.query, i, &length);
        spec->capture_kinds.push_back(syntax_kind_from_capture_name({ name, length }));
    }
    if (!binding->injections[0].empty()) {
        auto injections = compile_bound_query(grammar, binding->injections, &error);
        if (!injections)
            fatal("injections.scm should compile", std::string(diff_syntax_language_name(language)) + ": " + error);
        spec->injection_query.emplace(std::move(*injections));
        for (auto const& properties : spec->injection_query->properties) {
            bool combined = false;
            for (auto const& property : properties)
                combined = combined || property.key == "injection.combined";
            spec->injection_pattern_combined.push_back(combined);
            spec->has_combined_injections = spec->has_combined_injections || combined;
        }
    }
    return spec;
}

struct SpecSlot {
    std::once_flag once;
    TreesitterHighlightSpec const* spec = nullptr;
};

std::array<SpecSlot, diff_syntax_language_count>& spec_slots()
{
    static std::array<SpecSlot, diff_syntax_language_count> slots;
    return slots;
}

}

CompiledQuery::CompiledQuery(CompiledQuery&& other) noexcept
    : query(std::exchange(other.query, nullptr))
    , predicates(std::move(other.predicates))
    , properties(std::move(other.properties))
{
}

CompiledQuery& CompiledQuery::operator=(CompiledQuery&& other) noexcept
{
    if (this != &other) {
        if (query)
            ts_query_delete(query);
        query = std::exchange(other.query, nullptr);
        predicates = std::move(other.predicates);
        properties = std::move(other.properties);
    }
    return *this;
}

CompiledQuery::~CompiledQuery()
{
    if (query)
        ts_query_delete(query);
}

std::optional<CompiledQuery> compile_query(TSLanguage const* language, std::string_view text, std::string* error)
{
    uint32_t error_offset = 0;
    TSQueryError error_type = TSQueryErrorNone;
    auto* query = ts_query_new(language, text.data(), static_cast<uint32_t>(text.size()), &error_offset, &error_type);
    if (!query) {
        if (error) {
            auto line_start = text.rfind('\n', error_offset == 0 ? 0 : error_offset - 1);
            line_start = line_start == std::string_view::npos ? 0 : line_start + 1;
            auto line_end = text.find('\n', error_offset);
            *error = "error " + std::to_string(int(error_type)) + " at byte " + std::to_string(error_offset) + ": "
                + std::string(text.substr(line_start, line_end == std::string_view::npos ? std::string_view::npos
                                                                                         : line_end - line_start));
        }
        return std::nullopt;
    }
    CompiledQuery compiled;
    compiled.query = query;
    read_pattern_predicates(compiled);
    return compiled;
}

std::unique_ptr<TreesitterHighlightSpec> build_uncached_highlight_spec(DiffSyntaxLanguage language)
{
    if (language == L::Conf || language == L::DotEnv || language == L::VisualBasic || !binding_for(language))
        return nullptr;
    return build_spec(language);
}

bool language_has_grammar_binding(DiffSyntaxLanguage language)
{
    return binding_for(language) != nullptr;
}

TreesitterHighlightSpec const* tree_sitter_highlight_spec(DiffSyntaxLanguage language)
{
    if (language == L::Conf || language == L::DotEnv || language == L::VisualBasic)
        return nullptr;
    // Languages whose grammar is not reachable from here are left to the
    // keyword heuristic as well.
    if (!binding_for(language))
        return nullptr;
    auto& slot = spec_slots()[static_cast<size_t>(language)];
    // Kept for the life of the process, shared read-only.
    std::call_once(slot.once, [&] { slot.spec = build_spec(language).release(); });
    return slot.spec;
}

}
