/*
 * The constructor registers a Boost.Log sink that writes into a string stream held by the object,
 * and the destructor takes that sink out of the logging core again. Text() and Contains() read
 * what has accumulated so far, so a test creates the object before it runs the code whose records
 * it wants to see.
 */
#pragma once
// Collects every record of the launcher's log (CommonSetupLogger) with its severity for as
// long as it lives, as "severity|message" lines.
#include <setup/stdafx.h>

#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/make_shared.hpp>
#include <boost/smart_ptr/shared_ptr.hpp>

#include <sstream>
#include <string>

namespace sfx_test
{

class LogCapture
{
public:
    LogCapture()
    {
        using Backend = boost::log::sinks::wtext_ostream_backend;
        auto backend = boost::make_shared<Backend>();
        // The backend wants a shared_ptr, but the stream is a member, so the deleter must do
        // nothing.
        backend->add_stream(boost::shared_ptr<std::wostream>(&m_stream, [](std::wostream*) {}));
        m_sink = boost::make_shared<boost::log::sinks::synchronous_sink<Backend>>(backend);
        m_sink->set_formatter([](const boost::log::record_view& record, boost::log::wformatting_ostream& out) {
            const auto severity = boost::log::extract<jvtlib::Severity>("Severity", record);
            out << static_cast<int>(severity ? *severity : jvtlib::Severity::Trace) << L"|"
                << *boost::log::extract<std::wstring>("Message", record);
        });
        boost::log::core::get()->add_sink(m_sink);
    }
    ~LogCapture() { boost::log::core::get()->remove_sink(m_sink); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::wstring Text()
    {
        m_sink->flush();
        return m_stream.str();
    }

    bool Contains(const std::wstring& part) { return Text().find(part) != std::wstring::npos; }

private:
    // Declared before m_sink so that it is destroyed after it: the sink's backend keeps a plain
    // pointer to this stream.
    std::wostringstream m_stream;
    boost::shared_ptr<boost::log::sinks::synchronous_sink<boost::log::sinks::wtext_ostream_backend>> m_sink;
};

} // namespace sfx_test
