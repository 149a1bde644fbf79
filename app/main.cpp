// The quillmere executable. Until the windowed mode exists it only tells its
// version and how it will be used.

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0)) {
        std::printf("Quillmere %s\n", QUILLMERE_VERSION);
        return 0;
    }
    std::printf("Quillmere %s\n\n"
                "Usage: quillmere [PATH] [--background]\n"
                "       quillmere difftool|mergetool|setup|uninstall|git-credential|extract-merge-fixtures ...\n\n"
                "The windowed application is not available in this build yet.\n",
        QUILLMERE_VERSION);
    return 0;
}
