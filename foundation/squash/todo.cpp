#include "foundation/squash/todo.h"

#include "foundation/squash/words.h"

namespace foundation::squash::todo {

TodoLineRole todo_line_role(std::string_view line)
{
    auto words = split_words(line);
    if (words.empty() || words[0].starts_with('#'))
        return TodoLineRole::Skip;
    std::string_view command = words[0];
    if (command == "r" || command == "reword" || command == "m" || command == "merge")
        return TodoLineRole::Reword;
    if (command == "s" || command == "squash")
        return TodoLineRole::Squash;
    if (command == "f" || command == "fixup") {
        if (words.size() > 1 && (words[1] == "-C" || words[1] == "-c"))
            return TodoLineRole::Squash;
        return TodoLineRole::Fixup;
    }
    if (command == "d" || command == "drop")
        return TodoLineRole::Skip;
    return TodoLineRole::Other;
}

std::optional<std::string_view> todo_line_commit_word(std::string_view line)
{
    auto words = split_words(line);
    for (size_t i = 1; i < words.size(); ++i)
        if (!words[i].starts_with('-'))
            return words[i];
    return std::nullopt;
}

}
