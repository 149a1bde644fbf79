#include "git-backend/repo/diff/parsed.h"

#include "foundation/auth/askpass.h"
#include "foundation/process/child_process.h"
#include "foundation/util/text_utils.h"
#include "git-backend/repo/diff/blobs.h"
#include "git-backend/repo/git_command.h"
#include "git-backend/util/run.h"
#include "git-backend/util/run_wrappers.h"

namespace git_backend::repo::diff {

using foundation::DiffTarget;
using foundation::Error;

namespace {

constexpr std::string_view label = "git diff";

// A file's content (regular, executable or a symbolic link), not a folder or a submodule.
bool is_blob_mode(uint16_t mode)
{
    return (mode & 0170000) == 0100000 || (mode & 0170000) == 0120000;
}

// git exits 1 when it found differences with some options; that is a success here.
bool diff_succeeded(int status)
{
    auto code = foundation::process::exit_code_of(status);
    return code && (*code == 0 || *code == 1);
}

}

Error not_utf8(std::optional<std::string> detail)
{
    std::string text = "git diff produced non-UTF-8 output";
    if (detail)
        text += ": " + *detail;
    return Error::backend(std::move(text));
}

foundation::process::ProcessCommand diff_command(DiffContext const& context, DiffTarget const& target)
{
    auto command = git_workdir_cmd(context.workdir, context.commit_graph_disabled);
    command.arg_list({ "-c", "color.ui=false", "-c", "core.quotepath=false", "-c", "diff.mnemonicPrefix=false", "-c", "diff.noprefix=false",
        "-c", "diff.srcPrefix=a/", "-c", "diff.dstPrefix=b/", "--no-pager" });
    std::visit(
        [&](auto const& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, DiffTarget::WorkingTree>) {
                command.arg_list({ "--no-optional-locks", "-c", "diff.autoRefreshIndex=false", "diff", "--no-ext-diff" });
                command.arg(value.area == foundation::DiffArea::Staged ? "--cached" : "--ignore-cr-at-eol");
                command.arg("--");
                command.arg(value.path.native());
            } else if constexpr (std::is_same_v<T, DiffTarget::Commit>) {
                command.arg_list({ "show", "--no-ext-diff", "--pretty=format:", "-m", "--first-parent" });
                command.arg(value.commit_id.as_str());
                if (value.path) {
                    command.arg("--");
                    command.arg(value.path->native());
                }
            } else {
                command.arg_list({ "diff", "--no-ext-diff" });
                command.arg(value.from_commit_id.as_str());
                if (value.to_commit_id)
                    command.arg(value.to_commit_id->as_str());
                if (value.path) {
                    command.arg("--");
                    command.arg(value.path->native());
                }
            }
        },
        target.value);
    return command;
}

foundation::Result<void> check_target(DiffTarget const& target)
{
    // Commit ids reach git as arguments: nothing but hexadecimal names may pass.
    if (auto const* commit = std::get_if<DiffTarget::Commit>(&target.value))
        return util::validate_hex_commit_id(commit->commit_id);
    if (auto const* range = std::get_if<DiffTarget::CommitRange>(&target.value)) {
        TRY(util::validate_hex_commit_id(range->from_commit_id));
        if (range->to_commit_id)
            TRY(util::validate_hex_commit_id(*range->to_commit_id));
    }
    return {};
}

foundation::Result<std::optional<foundation::Diff>> whole_file_diff(DiffContext const& context, DiffTarget const& target)
{
    using Answer = std::optional<foundation::Diff>;
    std::optional<std::string> old_revision;
    std::string new_revision;
    std::string path;
    bool answers = false;
    if (auto const* commit = std::get_if<DiffTarget::Commit>(&target.value); commit && commit->path) {
        answers = true;
        path = commit->path->native();
        new_revision = commit->commit_id.to_string();
        RepoView view = TRY(context.shared.view());
        old_revision = TRY(blobs::first_parent(view, new_revision));
    } else if (auto const* range = std::get_if<DiffTarget::CommitRange>(&target.value); range && range->path && range->to_commit_id) {
        answers = true;
        path = range->path->native();
        old_revision = range->from_commit_id.to_string();
        new_revision = range->to_commit_id->to_string();
    }
    if (!answers)
        return Answer {};
    // Only the tree entries tell whether a side is missing; git diff answers
    // when both are there, so only a lone side's blob is read.
    RepoView view = TRY(context.shared.view());
    auto blob_entry = [&](std::string const& revision) -> foundation::Result<std::optional<blobs::TreeEntry>> {
        std::optional<blobs::TreeEntry> entry = TRY(blobs::tree_entry(view, revision, path));
        if (!entry || !is_blob_mode(entry->mode))
            return std::optional<blobs::TreeEntry> {};
        return entry;
    };
    std::optional<blobs::TreeEntry> old_entry;
    if (old_revision)
        old_entry = TRY(blob_entry(*old_revision));
    auto new_entry = TRY(blob_entry(new_revision));
    if (old_entry.has_value() == new_entry.has_value())
        return Answer {};
    bool deleted = old_entry.has_value();
    blobs::TreeEntry const& entry = deleted ? *old_entry : *new_entry;
    auto bytes = TRY(blobs::blob_bytes(view, entry.id));
    if (!bytes)
        return Answer {};
    blobs::TreeBlob side { std::move(*bytes), blobs::abbreviated(view, entry.id), entry.mode };
    if (!foundation::text_utils::is_utf8(side.data))
        return std::unexpected(Error::unsupported("file is not valid UTF-8"));
    std::string text = synthetic::unified_text(path, side.data, deleted, side.mode, side.id);
    return Answer(foundation::Diff::from_unified_owned(target, std::move(text)));
}

foundation::Result<std::string> diff_unified(DiffContext const& context, DiffTarget const& target)
{
    TRY(check_target(target));
    auto output = TRY(util::run_git_raw_output(diff_command(context, target), label));
    if (!diff_succeeded(output.status))
        return std::unexpected(Error::git(util::git_command_failed_error(label, output)));
    if (!foundation::text_utils::is_utf8(output.stdout_bytes))
        return std::unexpected(not_utf8(std::nullopt));
    return std::move(output.stdout_bytes);
}

foundation::Result<foundation::Diff> diff_parsed(DiffContext const& context, DiffTarget const& target,
    foundation::CancellationToken const* token)
{
    if (token && token->is_cancelled())
        return std::unexpected(Error::cancelled());
    TRY(check_target(target));
    if (auto whole = TRY(whole_file_diff(context, target))) {
        if (token && token->is_cancelled())
            return std::unexpected(Error::cancelled());
        return std::move(*whole);
    }
    util::RunOptions options = util::default_run_options();
    options.timeout = util::timeout_from_seconds(foundation::auth::askpass::git_command_timeout());
    options.stream_stdout = false;
    if (token)
        options.cancellation = *token;
    DiffTarget copy = target;
    auto parser = [copy](util::pipes::PipeReader& pipe) -> foundation::Result<foundation::Diff> {
        // Read straight into the text in large steps and check it while git
        // still writes, so little is left to do once it ends.
        constexpr size_t step = 64 * 1024;
        std::string text;
        size_t checked = 0;
        while (true) {
            size_t filled = text.size();
            text.resize(filled + step);
            size_t n = pipe.read(text.data() + filled, step);
            text.resize(filled + n);
            if (n == 0)
                break;
            // A sequence cut at the end of a read is checked again with the next.
            checked += foundation::text_utils::valid_utf8_prefix(std::string_view(text).substr(checked));
        }
        pipe.close();
        if (checked != text.size())
            return std::unexpected(not_utf8("stream did not contain valid UTF-8"));
        return foundation::Diff::from_unified_owned(copy, std::move(text));
    };
    auto output = TRY(util::run<foundation::Diff>(diff_command(context, target), label, options, util::parsed<foundation::Diff>(parser)));
    if (!diff_succeeded(output.status))
        return std::unexpected(Error::git(util::git_command_failed_error(label, util::RawOutput { output.status, {}, std::move(output.stderr_bytes) })));
    return std::move(output.value);
}

}
