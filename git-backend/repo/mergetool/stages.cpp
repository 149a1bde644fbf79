#include "git-backend/repo/mergetool/stages.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace git_backend::repo::mergetool::stages {

using foundation::Error;
using foundation::Result;
namespace fs = std::filesystem;

StageFiles::StageFiles(StageFiles&& other) noexcept
    : dir(std::move(other.dir))
    , base(std::move(other.base))
    , local(std::move(other.local))
    , remote(std::move(other.remote))
    , temp_dir(std::move(other.temp_dir))
    , remove_files(other.remove_files)
{
    other.temp_dir.reset();
    other.remove_files = false;
}

StageFiles::~StageFiles()
{
    std::error_code ignored;
    if (remove_files)
        for (auto const* path : { &base, &local, &remote })
            fs::remove(dir / *path, ignored);
    if (temp_dir)
        fs::remove_all(*temp_dir, ignored);
}

fs::path platform_path(fs::path const& path)
{
    fs::path rebuilt;
    for (auto const& part : path) {
        if (part.empty() || part == ".")
            continue;
        rebuilt /= part;
    }
    return rebuilt;
}

Result<StageFiles> plan_stage_files(fs::path const& workdir, fs::path const& rebuilt, bool write_to_temp, bool keep_temporaries, long process_id)
{
    StageFiles files;
    files.dir = workdir;
    fs::path stage_dir;
    if (write_to_temp) {
        std::error_code ec;
        fs::path temp = fs::temp_directory_path(ec);
        if (ec)
            return std::unexpected(Error::io_from(ec));
        // mkdtemp makes the directory private (0700) under a fresh name.
        std::string name = (temp / "quillmere-mergetool-XXXXXX").native();
        if (!::mkdtemp(name.data()))
            return std::unexpected(Error::io_from_errno(errno));
        stage_dir = name;
        if (!keep_temporaries)
            files.temp_dir = stage_dir;
    } else {
        fs::path parent = rebuilt.parent_path();
        stage_dir = parent.empty() ? fs::path(".") : fs::path(".") / parent;
    }
    std::string stem = rebuilt.stem().native();
    std::string extension = rebuilt.extension().native();
    auto name = [&](std::string_view label) {
        return stage_dir / (stem + "_" + std::string(label) + "_" + std::to_string(process_id) + extension);
    };
    files.base = name("BASE");
    files.local = name("LOCAL");
    files.remote = name("REMOTE");
    files.remove_files = !write_to_temp && !keep_temporaries;
    return files;
}

Result<void> write_stage_files(StageFiles const& files, std::optional<std::string> const& base, std::optional<std::string> const& local,
    std::optional<std::string> const& remote)
{
    for (auto [path, contents] : { std::pair { &files.base, &base }, { &files.local, &local }, { &files.remote, &remote } }) {
        fs::path target = files.dir / *path;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        if (ec)
            return std::unexpected(Error::io_from(ec));
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (contents->has_value())
            out.write((*contents)->data(), static_cast<std::streamsize>((*contents)->size()));
        out.close();
        if (!out)
            return std::unexpected(Error::io_from_errno(errno ? errno : EIO));
    }
    return {};
}

}
