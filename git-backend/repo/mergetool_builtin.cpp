#include "git-backend/repo/mergetool_builtin.h"

#include "foundation/util/text_utils.h"

#include <array>
#include <cstdlib>
#include <sys/stat.h>

namespace git_backend::repo::mergetool_builtin {

using foundation::Error;
using foundation::Result;

namespace {

using Kind = ToolArg::Kind;

constexpr ToolArg lit(std::string_view text) { return { Kind::Literal, text, ToolPath::Merged }; }
constexpr ToolArg prefixed(std::string_view text, ToolPath path) { return { Kind::PrefixedPath, text, path }; }
constexpr ToolArg labelled(std::string_view suffix) { return { Kind::MergedLabel, suffix, ToolPath::Merged }; }
constexpr ToolArg B { Kind::Path, {}, ToolPath::Base };
constexpr ToolArg L { Kind::Path, {}, ToolPath::Local };
constexpr ToolArg R { Kind::Path, {}, ToolPath::Remote };
constexpr ToolArg M { Kind::Path, {}, ToolPath::Merged };
constexpr ToolArg NAME { Kind::MergedFileName, {}, ToolPath::Merged };

using Template = std::vector<ToolArg>;

enum class Refusal : uint8_t { None, DiffViewer };

struct BuiltinToolSpec {
    std::string_view key;
    /// Programs to look for on PATH, in order; empty means the tool name.
    std::vector<std::string_view> candidates;
    Template with_base;
    /// None: the tool cannot merge without a base.
    std::optional<Template> without_base;
    Refusal refusal = Refusal::None;
};

std::vector<BuiltinToolSpec> const& builtin_tools()
{
    static std::vector<BuiltinToolSpec> const tools = [] {
        Template vim_base { lit("-f"), lit("-d"), lit("-c"), lit("4wincmd w | wincmd J"), L, B, R, M };
        Template vim_no_base { lit("-f"), lit("-d"), lit("-c"), lit("wincmd l"), L, M, R };
        Template xx { lit("-X"), lit("--show-merged-pane"), lit("-R"), lit("Accel.SaveAsMerged: \"Ctrl+S\""), lit("-R"),
            lit("Accel.Search: \"Ctrl+F\""), lit("-R"), lit("Accel.SearchForward: \"Ctrl+G\""), lit("--merged-file"), M, L };
        Template xx_base = xx;
        xx_base.insert(xx_base.end(), { B, R });
        Template xx_no_base = xx;
        xx_no_base.push_back(R);
        Template meld { prefixed("--output=", ToolPath::Merged), L, B, R };
        Template p4 { B, R, L, M };
        Template code { lit("--wait"), lit("--merge"), R, L, B, M };
        Template win { lit("-u"), lit("-e"), lit("-dl"), lit("Local"), lit("-dr"), lit("Remote"), L, R, M };
        return std::vector<BuiltinToolSpec> {
            { "araxis", { "compare" }, { lit("-wait"), lit("-merge"), lit("-3"), lit("-a1"), B, L, R, M }, Template { lit("-wait"), lit("-2"), L, R, M } },
            { "bc", { "bcomp", "bcompare" }, { L, R, B, prefixed("-mergeoutput=", ToolPath::Merged) }, Template { L, R, prefixed("-mergeoutput=", ToolPath::Merged) } },
            { "codecompare", { "CodeMerge" },
                { prefixed("-MF=", ToolPath::Local), prefixed("-TF=", ToolPath::Remote), prefixed("-BF=", ToolPath::Base), prefixed("-RF=", ToolPath::Merged) },
                Template { prefixed("-MF=", ToolPath::Local), prefixed("-TF=", ToolPath::Remote), prefixed("-RF=", ToolPath::Merged) } },
            { "deltawalker", { "DeltaWalker" }, { L, R, B, prefixed("-merged=", ToolPath::Merged) }, Template { L, R, prefixed("-merged=", ToolPath::Merged) } },
            { "diffmerge", {}, { lit("--merge"), prefixed("--result=", ToolPath::Merged), L, B, R }, Template { lit("--merge"), prefixed("--result=", ToolPath::Merged), L, R } },
            { "diffuse", {}, { L, M, R, B }, Template { L, M, R } },
            { "ecmerge", {}, { B, L, R, lit("--default"), lit("--mode=merge3"), prefixed("--to=", ToolPath::Merged) },
                Template { L, R, lit("--default"), lit("--mode=merge2"), prefixed("--to=", ToolPath::Merged) } },
            { "emerge", { "emacs" }, { lit("-f"), lit("emerge-files-with-ancestor-command"), L, R, B, NAME }, Template { lit("-f"), lit("emerge-files-command"), L, R, NAME } },
            { "examdiff", { "ExamDiff" }, { lit("-merge"), L, B, R, prefixed("-o:", ToolPath::Merged), lit("-nh") },
                Template { lit("-merge"), L, R, prefixed("-o:", ToolPath::Merged), lit("-nh") } },
            { "guiffy", {}, { lit("-s"), L, R, B, M }, Template { lit("-m"), L, R, M } },
            { "gvimdiff", { "gvim" }, vim_base, vim_no_base },
            { "kdiff3", {},
                { lit("--auto"), lit("--L1"), labelled(" (Base)"), lit("--L2"), labelled(" (Local)"), lit("--L3"), labelled(" (Remote)"), lit("-o"), M, B, L, R },
                Template { lit("--auto"), lit("--L1"), labelled(" (Local)"), lit("--L2"), labelled(" (Remote)"), lit("-o"), M, L, R } },
            { "kompare", {}, {}, std::nullopt, Refusal::DiffViewer },
            { "meld", {}, meld, meld },
            { "nvimdiff", { "nvim" }, vim_base, vim_no_base },
            { "opendiff", {}, { L, R, lit("-ancestor"), B, lit("-merge"), M }, Template { L, R, lit("-merge"), M } },
            { "p4merge", {}, p4, p4 },
            { "smerge", {}, { lit("mergetool"), B, L, R, lit("-o"), M }, Template { lit("mergetool"), L, R, lit("-o"), M } },
            { "tkdiff", {}, { lit("-a"), B, lit("-o"), M, L, R }, Template { lit("-o"), M, L, R } },
            { "tortoisegitmerge", {}, { lit("-base"), B, lit("-mine"), L, lit("-theirs"), R, lit("-merged"), M }, std::nullopt },
            { "tortoisemerge", { "tortoisegitmerge", "tortoisemerge" },
                { prefixed("-base:", ToolPath::Base), prefixed("-mine:", ToolPath::Local), prefixed("-theirs:", ToolPath::Remote), prefixed("-merged:", ToolPath::Merged) },
                std::nullopt },
            { "vimdiff", { "vim" }, vim_base, vim_no_base },
            { "vscode", { "code" }, code, code },
            { "winmerge", { "WinMergeU" }, win, win },
            { "xxdiff", {}, xx_base, xx_no_base },
        };
    }();
    return tools;
}

BuiltinToolSpec const* find_tool(std::string_view key)
{
    for (auto const& tool : builtin_tools())
        if (tool.key == key)
            return &tool;
    return nullptr;
}

std::string const& path_text(LaunchPaths const& paths, ToolPath which)
{
    switch (which) {
    case ToolPath::Base:
        return paths.base.native();
    case ToolPath::Local:
        return paths.local.native();
    case ToolPath::Remote:
        return paths.remote.native();
    case ToolPath::Merged:
        break;
    }
    return paths.merged.native();
}

std::string expand(ToolArg const& arg, LaunchPaths const& paths, std::string_view conflict_path)
{
    switch (arg.kind) {
    case Kind::Literal:
        return std::string(arg.text);
    case Kind::Path:
        return path_text(paths, arg.path);
    case Kind::PrefixedPath:
        return std::string(arg.text) + path_text(paths, arg.path);
    case Kind::MergedLabel:
        return std::string(conflict_path) + std::string(arg.text);
    case Kind::MergedFileName:
        break;
    }
    return paths.merged.filename().native();
}

bool is_executable_file(std::string const& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

}

std::optional<std::string_view> builtin_tool_key(std::string_view tool)
{
    std::string name = foundation::text_utils::ascii_lowercase(foundation::text_utils::trim_ascii_whitespace(tool));
    if (auto const* found = find_tool(name))
        return found->key;
    // A trailing digit names a variant of a tool ("vimdiff3", "bc4").
    if (!name.empty() && name.back() >= '0' && name.back() <= '9') {
        name.pop_back();
        if (auto const* found = find_tool(name))
            return found->key;
    }
    return std::nullopt;
}

Result<Invocation> builtin_invocation(std::string_view tool, std::optional<std::string_view> key, LaunchPaths const& paths,
    bool base_present, std::string_view conflict_path, std::optional<std::string> const& program_path)
{
    BuiltinToolSpec const* spec = key ? find_tool(*key) : nullptr;
    if (!spec) {
        return Invocation { program_path.value_or(std::string(tool)),
            { paths.local.native(), paths.base.native(), paths.remote.native(), paths.merged.native() } };
    }
    if (spec->refusal == Refusal::DiffViewer)
        return std::unexpected(Error::backend("Merge tool '" + std::string(tool) + "' is a diff viewer and cannot merge. Configure a different merge.tool."));
    Template const* chosen = base_present ? &spec->with_base : spec->without_base ? &*spec->without_base : nullptr;
    if (!chosen)
        return std::unexpected(Error::backend("Merge tool '" + std::string(tool)
            + "' cannot be used without a merge base. Resolve this conflict in Quillmere or configure a different merge.tool."));
    Invocation invocation;
    if (program_path)
        invocation.program = *program_path;
    else if (!spec->candidates.empty())
        invocation.program = resolve_tool_program(spec->candidates);
    else
        invocation.program = std::string(tool);
    for (auto const& arg : *chosen)
        invocation.args.push_back(expand(arg, paths, conflict_path));
    return invocation;
}

std::string resolve_tool_program(std::span<std::string_view const> candidates)
{
    if (candidates.empty())
        return {};
    if (char const* path = std::getenv("PATH")) {
        for (auto candidate : candidates) {
            std::string_view entries = path;
            while (true) {
                size_t colon = entries.find(':');
                std::string_view entry = entries.substr(0, colon);
                if (!entry.empty() && is_executable_file(std::string(entry) + "/" + std::string(candidate)))
                    return std::string(candidate);
                if (colon == std::string_view::npos)
                    break;
                entries.remove_prefix(colon + 1);
            }
        }
    }
    return std::string(candidates.back());
}

}
