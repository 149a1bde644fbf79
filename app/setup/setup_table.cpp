#include "app/setup/setup_table.h"

#include "foundation/util/text_utils.h"

namespace app {

std::vector<Setting> settings(std::string const& exe)
{
    using foundation::text_utils::shell_single_quote;
    auto quoted = shell_single_quote(exe);
    auto mergetool = [&](char const* suffix) {
        return quoted + " mergetool" + suffix
            + " --base \"$BASE\" --local \"$LOCAL\" --remote \"$REMOTE\" --merged \"$MERGED\"";
    };
    auto difftool = [&](char const* suffix) {
        return quoted + " difftool" + suffix + " --local \"$LOCAL\" --remote \"$REMOTE\" --path \"$MERGED\"";
    };
    using K = Setting::Kind;
    return {
        { K::Selector, "merge.tool", "quillmere", "quillmere.backup.merge-tool" },
        { K::Owned, "mergetool.quillmere.cmd", mergetool("") },
        { K::WhenSelected, "mergetool.trustExitCode", "true", "quillmere.backup.mergetool-trust-exit-code",
            "merge.tool", "quillmere" },
        { K::Owned, "mergetool.quillmere.trustExitCode", "true" },
        { K::WhenSelected, "mergetool.prompt", "false", "quillmere.backup.mergetool-prompt", "merge.tool",
            "quillmere" },
        { K::Selector, "diff.tool", "quillmere", "quillmere.backup.diff-tool" },
        { K::Owned, "difftool.quillmere.cmd", difftool("") },
        { K::WhenSelected, "difftool.trustExitCode", "true", "quillmere.backup.difftool-trust-exit-code", "diff.tool",
            "quillmere" },
        { K::Owned, "difftool.quillmere.trustExitCode", "true" },
        { K::WhenSelected, "difftool.prompt", "false", "quillmere.backup.difftool-prompt", "diff.tool", "quillmere" },
        { K::Selector, "merge.guitool", "quillmere-gui", "quillmere.backup.merge-guitool" },
        { K::Owned, "mergetool.quillmere-gui.cmd", mergetool(" --gui") },
        { K::Owned, "mergetool.quillmere-gui.trustExitCode", "true" },
        { K::Selector, "diff.guitool", "quillmere-gui", "quillmere.backup.diff-guitool" },
        { K::Owned, "difftool.quillmere-gui.cmd", difftool(" --gui") },
        { K::Owned, "difftool.quillmere-gui.trustExitCode", "true" },
        { K::WhenSelected, "mergetool.guiDefault", "auto", "quillmere.backup.mergetool-guidefault", "merge.guitool",
            "quillmere-gui" },
        { K::WhenSelected, "difftool.guiDefault", "auto", "quillmere.backup.difftool-guidefault", "diff.guitool",
            "quillmere-gui" },
    };
}

int in_removal_order(Setting const& setting)
{
    switch (setting.kind) {
    case Setting::Kind::Owned:
        return 0;
    case Setting::Kind::Selector:
        return 1;
    case Setting::Kind::WhenSelected:
        return 2;
    }
    return 0;
}

}
