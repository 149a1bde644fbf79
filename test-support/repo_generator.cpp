#include "test-support/repo_generator.h"

#include "test-support/process.h"

#include <fmt/format.h>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace test_support {

namespace {

// splitmix64: small, fast and the same on every platform.
struct Random {
    uint64_t state;
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint32_t below(uint32_t bound) { return bound ? static_cast<uint32_t>(next() % bound) : 0; }
};

// A balanced tree of small folders: every commit rewrites a few trees of a
// few dozen entries, which keeps fast-import fast on wide trees.
std::string file_path(uint32_t index)
{
    return fmt::format("src/a{:02}/b{:02}/file_{:06}.txt", index % 32, (index / 32) % 32, index);
}

std::string file_content(uint32_t index, uint32_t version, uint32_t lines, Random& random)
{
    std::string out;
    for (uint32_t line = 0; line < lines; ++line)
        out += fmt::format("file {} version {} line {} value {}\n", index, version, line, random.below(1000000));
    return out;
}

void append_data(std::string& stream, std::string_view data)
{
    stream += fmt::format("data {}\n", data.size());
    stream += data;
    stream += '\n';
}

void append_commit(std::string& stream, std::string_view ref, uint32_t mark, uint32_t number, std::string_view message,
    bool skewed = false)
{
    // A skewed clock runs 25 minutes behind: older than the parent made 10 minutes before.
    int64_t when = 1'600'000'000 + int64_t(number) * 600 - (skewed ? 1500 : 0);
    stream += fmt::format("commit {}\nmark :{}\n", ref, mark);
    stream += fmt::format("author Bench Author <author@example.com> {} +0000\n", when);
    stream += fmt::format("committer Bench Committer <committer@example.com> {} +0000\n", when);
    append_data(stream, message);
}

}

std::string fast_import_stream(RepoGeneratorSpec const& spec)
{
    Random random { spec.seed };
    std::vector<uint32_t> versions(spec.files, 0);
    std::string stream;
    stream.reserve(size_t(spec.files) * spec.lines_per_file * 48 + size_t(spec.commits) * (220 + spec.files_per_commit * 60));
    uint32_t mark = 0;
    uint32_t previous = 0;

    auto modify = [&](uint32_t index) {
        ++versions[index];
        stream += fmt::format("M 100644 inline {}\n", file_path(index));
        append_data(stream, file_content(index, versions[index], spec.lines_per_file, random));
    };

    for (uint32_t number = 0; number < spec.commits; ++number) {
        bool merge = spec.merge_every && number > 0 && number % spec.merge_every == 0;
        uint32_t side = 0;
        if (merge) {
            // A one-commit side branch from the previous main commit.
            side = ++mark;
            append_commit(stream, "refs/heads/side", side, number, fmt::format("Side change {}\n", number));
            stream += fmt::format("from :{}\n", previous);
            modify(random.below(spec.files));
            stream += '\n';
        }
        uint32_t current = ++mark;
        bool skewed = spec.clock_skew_every && number > 0 && number % spec.clock_skew_every == 0;
        append_commit(stream, "refs/heads/main", current, number,
            merge ? fmt::format("Merge side change {}\n", number) : fmt::format("Change {}\n\nBody of change {}.\n", number, number),
            skewed);
        // Main continues from its own tip without "from": naming the parent
        // would make fast-import reload the whole tree for every commit.
        if (merge)
            stream += fmt::format("merge :{}\n", side);
        if (number == 0) {
            for (uint32_t index = 0; index < spec.files; ++index)
                modify(index);
            if (spec.submodule) {
                stream += "M 160000 1111111111111111111111111111111111111111 vendor/lib\n";
                stream += "M 100644 inline .gitmodules\n";
                append_data(stream, "[submodule \"lib\"]\n\tpath = vendor/lib\n\turl = https://example.com/lib.git\n");
            }
        } else if (spec.files) {
            for (uint32_t k = 0; k < spec.files_per_commit; ++k)
                modify(random.below(spec.files));
        }
        stream += '\n';
        if (spec.tag_every && number % spec.tag_every == 0)
            stream += fmt::format("reset refs/tags/v{}\nfrom :{}\n\n", number, current);
        previous = current;
    }
    return stream;
}

GeneratedRepo generate_repository(RepoGeneratorSpec const& spec)
{
    if (spec.commits == 0)
        throw std::invalid_argument("a generated repository needs at least one commit");
    isolate_git_environment();
    GeneratedRepo repo;
    repo.dir = std::make_unique<TempDir>("quillmere-generated-");
    repo.path = repo.dir->path();
    repo.commits = spec.commits;
    auto git = [&](std::vector<std::string> args, std::optional<std::string> input = {}) {
        args.insert(args.begin(), "git");
        auto result = run_process(args, { .cwd = repo.path, .env = {}, .input = std::move(input) });
        if (!result.ok())
            throw std::runtime_error(fmt::format("{} failed: {}", args[1], result.err));
        return result.out;
    };
    std::vector<std::string> init = { "init", "-q", "-b", "main" };
    if (spec.bare)
        init.push_back("--bare");
    git(init);
    git({ "fast-import", "--quiet", "--done" }, fast_import_stream(spec) + "done\n");
    if (spec.checkout && !spec.bare)
        git({ "reset", "-q", "--hard", "main" });
    auto head = git({ "rev-parse", "main" });
    while (!head.empty() && head.back() == '\n')
        head.pop_back();
    repo.head = std::move(head);
    return repo;
}

GeneratedRepo cached_repository(std::string const& name, RepoGeneratorSpec const& spec)
{
    // The first number names the generator's stream format: change it with the stream.
    std::string key = fmt::format("1-{}-{}-{}-{}-{}-{}-{}-{}-{}-{}-{}-{}", spec.commits, spec.files, spec.files_per_commit,
        spec.merge_every, spec.lines_per_file, spec.seed, spec.clock_skew_every, spec.tag_every, spec.submodule,
        spec.checkout, spec.bare, name);
    auto path = std::filesystem::temp_directory_path() / ("quillmere-bench-" + key);
    auto head_file = path.string() + ".head";
    GeneratedRepo repo;
    repo.commits = spec.commits;
    repo.path = path;
    if (std::ifstream known(head_file); known && std::getline(known, repo.head) && std::filesystem::exists(path)) {
        isolate_git_environment();
        return repo;
    }
    GeneratedRepo made = generate_repository(spec);
    std::filesystem::remove_all(path);
    std::filesystem::rename(made.path, path);
    std::ofstream(head_file) << made.head << "\n";
    repo.head = made.head;
    return repo;
}

}
