// The start-up probe's readings of its variables and of the resident size,
// and the shape of its lines.

#include "ui/startup_probe.h"

#include <gtest/gtest.h>

using namespace ui::startup_probe;

TEST(StartupProbe, SwitchValues)
{
    struct Case {
        char const* value;
        bool on;
    };
    Case const cases[] = { { " Yes ", true }, { "1", true }, { "ON", true }, { "true", true }, { "2", false },
        { "enabled", false }, { "", false }, { "no", false } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(parse_flag(c.value), c.on);
    }
}

TEST(StartupProbe, CountValues)
{
    struct Case {
        char const* value;
        std::optional<size_t> count;
    };
    Case const cases[] = { { "+3", 3 }, { " 2 ", 2 }, { "0", 0 }, { "-1", std::nullopt }, { "3 repos", std::nullopt },
        { "", std::nullopt }, { "+", std::nullopt }, { "99999999999999999999999", std::nullopt } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(parse_count(c.value), c.count);
    }
}

TEST(StartupProbe, ResidentSizeFromStatus)
{
    EXPECT_EQ(rss_kib_from_status("Name:\tq\r\nVmRSS:\t  101604 kB\r\nVmSwap: 0 kB\n"), 101604u);
    EXPECT_EQ(rss_kib_from_status("VmRSS: lots\nVmRSS: +12 kB\n"), 12u);
    EXPECT_EQ(rss_kib_from_status("Name: q\n"), std::nullopt);
}

TEST(StartupProbe, PayloadKeysAreInAscendingOrderFromAllocBytesToRss)
{
    auto payload = base_payload(StartupProbeEvent::FirstInteractive);
    payload["repos_loaded"] = 1;
    payload["repos_total"] = 1;
    std::string text = payload.dump();
    EXPECT_TRUE(text.starts_with("{\"alloc_bytes\":0,\"alloc_ops\":0,\"dealloc_bytes\":0,\"dealloc_ops\":0,"
                                 "\"name\":\"first_interactive\",\"net_alloc_bytes\":0,\"realloc_bytes_delta\":0,"
                                 "\"realloc_ops\":0,\"repos_loaded\":1,\"repos_total\":1,\"rss_kib\":"))
        << text;
    EXPECT_TRUE(payload["rss_kib"].is_number_unsigned());
}
