#pragma once
// Shared by the application: the one global logger. No sink is added anywhere, so records
// go wherever Boost.Log sends them by default.
#include <jvtlib/sys/Severity.h>

#include <boost/log/sources/global_logger_storage.hpp>
#include <boost/log/sources/record_ostream.hpp>
#include <boost/log/sources/severity_logger.hpp>

BOOST_LOG_INLINE_GLOBAL_LOGGER_DEFAULT(CommonSetupLogger,
                                       boost::log::sources::wseverity_logger_mt<jvtlib::Severity>)
