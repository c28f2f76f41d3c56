/*
 * Feeds a table of texts to StringToDateTime, which turns the server's
 * day-month-year#hour:minute:second form into a date-time, or into an error when the text does not
 * fit.
 */
#include <gtest/gtest.h>

#include "sdk/PluginManager.h"

namespace {

TEST(StringToDateTime, ReadsTheServerFormAndRefusesEverythingElse) {
    struct Case {
        const char* text;
        const char* expected;  // null: an error
    };
    // The day comes first, so 5-11-2023 is 5 November. Leading zeros and a trailing line end are
    // accepted, while signs, inner blanks and extra fields are not.
    const Case cases[] = {
        {"5-11-2023#14:07:09", "2023-11-05 14:07:09"},
        {"05-01-2024#00:00:00", "2024-01-05 00:00:00"},
        {"29-2-2024#23:59:59", "2024-02-29 23:59:59"},
        {"5-11-2023#14:07:09\r\n", "2023-11-05 14:07:09"},  // an endpoint's line end
        {"", nullptr},
        {"5-11-2023", nullptr},
        {"5-11-2023#14:07", nullptr},
        {"5-11-2023#14:07:09:01", nullptr},
        {"5-11-2023#14:07:09#1", nullptr},
        {"5/11/2023#14:07:09", nullptr},
        {"-5-11-2023#14:07:09", nullptr},
        {"+5-11-2023#14:07:09", nullptr},
        {"5-11-2023# 14:07:09", nullptr},
        {"a-b-c#d:e:f", nullptr},
        {"29-2-2023#12:00:00", nullptr},  // no such day
        {"5-13-2023#12:00:00", nullptr},
        {"5-11-2023#24:00:00", nullptr},
        {"5-11-2023#14:60:00", nullptr},
        {"5-11-99999999999#14:07:09", nullptr},  // would overflow
        {"<html>Sign in to the network</html>", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto t = sdk::PluginManager::StringToDateTime(c.text);
        if (c.expected) {
            // A fatal check, because the next line dereferences t, which holds a value only on
            // success.
            ASSERT_TRUE(t.ok()) << t.error();
            EXPECT_EQ(t->ToText(), c.expected);
        } else {
            EXPECT_FALSE(t.ok());
        }
    }
}

}  // namespace
