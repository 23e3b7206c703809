#pragma once

#include <boost/asio/io_context.hpp>

namespace velk::net {

// The event loop that carries all HTTP traffic: libcurl's transfers and the media proxy's
// connections. One io_context run by one thread of its own, next to the task runtime, created on
// first use and kept for the life of the process. A single thread means no hand-offs between
// threads inside a transfer (each costs tens of microseconds, more on a busy machine); nothing
// on it ever blocks, so any number of transfers proceed side by side.
boost::asio::io_context& network_context();

// Another event loop like network_context(), with a thread of its own, for traffic that may be
// spread over several cores. Kept for the life of the process.
boost::asio::io_context& new_network_context();

}  // namespace velk::net
