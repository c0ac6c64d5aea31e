#include "MessageBoxHook.h"

#include "App.h"

#include <setup/stdafx.h>

#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/log/attributes/value_extraction.hpp>
#include <boost/make_shared.hpp>
#include <boost/smart_ptr/shared_ptr.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

namespace
{
namespace logging = boost::log;

// Collects every record with its severity for the duration of a test.
class LogCapture
{
public:
    LogCapture()
    {
        using Backend = logging::sinks::wtext_ostream_backend;
        auto backend = boost::make_shared<Backend>();
        backend->add_stream(boost::shared_ptr<std::wostream>(&m_stream, [](std::wostream*) {}));
        m_sink = boost::make_shared<logging::sinks::synchronous_sink<Backend>>(backend);
        m_sink->set_formatter([](const logging::record_view& record, logging::wformatting_ostream& out) {
            const auto severity = logging::extract<jvtlib::Severity>("Severity", record);
            out << static_cast<int>(severity ? *severity : jvtlib::Severity::Trace) << L"|"
                << *logging::extract<std::wstring>("Message", record);
        });
        logging::core::get()->add_sink(m_sink);
    }
    ~LogCapture()
    {
        logging::core::get()->remove_sink(m_sink);
    }

    std::wstring Text()
    {
        m_sink->flush();
        return m_stream.str();
    }

private:
    std::wostringstream m_stream;
    boost::shared_ptr<logging::sinks::synchronous_sink<logging::sinks::wtext_ostream_backend>> m_sink;
};

struct HookCase
{
    const char* name;
    UINT type;
    UiLevel level;
    bool shown;
    const wchar_t* expectedLog;
};

TEST(MessageBoxHook, LogsAndFiltersByLevel)
{
    const HookCase cases[] = {
        {"question at Normal is shown", MB_YESNO | MB_ICONQUESTION, UiLevel::Normal, true,
         L"1|MessageBox: text='T', type=36\n"},
        {"information at Basic is skipped", MB_ICONINFORMATION, UiLevel::Basic, false,
         L"1|MessageBox: text='T', type=64\n"
         L"1|Skipping MessageBox because UiLevel is not Normal and message is neither error nor warning.\n"},
        {"error at Basic is shown", MB_ICONERROR, UiLevel::Basic, true, L"4|MessageBox: text='T', type=16\n"},
        {"warning at Minimal is shown", MB_ICONWARNING, UiLevel::Minimal, true,
         L"3|MessageBox: text='T', type=48\n"},
        {"error at Silent is skipped", MB_ICONERROR, UiLevel::Silent, false,
         L"4|MessageBox: text='T', type=16\n4|Skipping MessageBox because UiLevel is Silent.\n"},
    };
    for (const HookCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        const auto decision = LogMessageBoxRequest(L"T", c.type, 0, c.level);
        EXPECT_EQ(c.shown, decision.has_value());
        if (decision)
        {
            EXPECT_EQ(MessageBoxSeverity(c.type), decision->severity);
            EXPECT_FALSE(decision->mainWindowVisible) << "no main window exists in the test";
        }
        EXPECT_EQ(c.expectedLog, capture.Text());
    }
}

TEST(MessageBoxHook, DialogHandlerExceptionIsWordedLikeEveryFailure)
{
    CApp app;
    app.m_uiLevel = UiLevel::Silent;
    LogCapture capture;
    try
    {
        throw std::runtime_error("Kaputt \xC3\xBC");
    }
    catch (...)
    {
        app.ProcessWndProcException();
    }
    EXPECT_NE(std::wstring::npos, capture.Text().find(L"4|MessageBox: text='Kaputt \u00FC.")) << capture.Text();
}

TEST(MessageBoxHook, SkippedBoxAnswersZeroAndLogsNoAnswer)
{
    LogCapture capture;
    EXPECT_EQ(0, ShowLoggedMessageBox(L"quiet", MB_ICONERROR, 0, UiLevel::Silent, nullptr));
    EXPECT_EQ(std::wstring::npos, capture.Text().find(L"return value"));
}
} // namespace
