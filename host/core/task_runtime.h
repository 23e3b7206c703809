#pragma once

#include <boost/asio/io_context.hpp>

namespace velk {

// The task runtime: one io_context run by a small pool of worker threads, created on first use
// and kept for the life of the process. Asynchronous host commands and the media proxy run here.
boost::asio::io_context& task_runtime();

}  // namespace velk
