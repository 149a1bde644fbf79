#include "state/store/fs_watch/file_event.h"

#include <fmt/format.h>

namespace state::store::fs_watch {

namespace {

std::string_view access_mode_name(AccessMode mode)
{
    switch (mode) {
    case AccessMode::Any:
        return "Any";
    case AccessMode::Execute:
        return "Execute";
    case AccessMode::Read:
        return "Read";
    case AccessMode::Write:
        return "Write";
    case AccessMode::Other:
        return "Other";
    }
    return "Any";
}

std::string_view create_remove_name(uint8_t value)
{
    static constexpr std::string_view names[] = { "Any", "File", "Folder", "Other" };
    return value < 4 ? names[value] : "Other";
}

std::string modify_text(ModifyEvent const& event)
{
    static constexpr std::string_view data_names[] = { "Any", "Size", "Content", "Other" };
    static constexpr std::string_view metadata_names[] = { "Any", "AccessTime", "WriteTime", "Permissions", "Ownership", "Extended", "Other" };
    static constexpr std::string_view rename_names[] = { "Any", "To", "From", "Both", "Other" };
    switch (event.kind) {
    case ModifyKind::Any:
        return "Modify(Any)";
    case ModifyKind::Data:
        return fmt::format("Modify(Data({}))", data_names[static_cast<size_t>(event.data)]);
    case ModifyKind::Metadata:
        return fmt::format("Modify(Metadata({}))", metadata_names[static_cast<size_t>(event.metadata)]);
    case ModifyKind::Name:
        return fmt::format("Modify(Name({}))", rename_names[static_cast<size_t>(event.rename)]);
    case ModifyKind::Other:
        return "Modify(Other)";
    }
    return "Modify(Any)";
}

}

std::string event_kind_text(EventKind const& kind)
{
    struct Visitor {
        std::string operator()(AnyEvent) const { return "Any"; }
        std::string operator()(OtherEvent) const { return "Other"; }
        std::string operator()(CreateKind k) const { return fmt::format("Create({})", create_remove_name(static_cast<uint8_t>(k))); }
        std::string operator()(RemoveKind k) const { return fmt::format("Remove({})", create_remove_name(static_cast<uint8_t>(k))); }
        std::string operator()(ModifyEvent const& e) const { return modify_text(e); }
        std::string operator()(AccessEvent const& e) const
        {
            switch (e.kind) {
            case AccessKind::Any:
                return "Access(Any)";
            case AccessKind::Read:
                return "Access(Read)";
            case AccessKind::Open:
                return fmt::format("Access(Open({}))", access_mode_name(e.mode));
            case AccessKind::Close:
                return fmt::format("Access(Close({}))", access_mode_name(e.mode));
            case AccessKind::Other:
                return "Access(Other)";
            }
            return "Access(Any)";
        }
    };
    return std::visit(Visitor {}, kind);
}

}
