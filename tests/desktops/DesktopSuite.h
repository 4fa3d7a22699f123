#pragma once
// The fixture of a desktop test: one `Session` (a desktop with Tidewell in it) for every case of the
// binary, started before the first case and stopped after the last; each case is skipped, with the
// missing packages named, where the desktop is not installed. A `Session` is default-constructible and
// has `static QString missing()` (empty when all is there), `static constexpr char name[]`,
// `bool start()` and `QString log()`.
#include <QString>

#include <gtest/gtest.h>

template <typename Session>
class DesktopSuite : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_missing = Session::missing();
        if (!s_missing.isEmpty())
            return;
        s = new Session;
        if (!s->start())
            s_failure = s->log();
    }
    static void TearDownTestSuite()
    {
        delete s;
        s = nullptr;
    }
    void SetUp() override
    {
        if (!s_missing.isEmpty())
            GTEST_SKIP() << Session::name << " is not installed (missing: " << s_missing.toStdString() << ")";
        ASSERT_TRUE(s_failure.isEmpty()) << s_failure.toStdString();
    }

    static inline Session* s = nullptr;
    static inline QString s_missing;
    static inline QString s_failure;
};
