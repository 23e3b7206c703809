/*
 * Starts and stops the local HTTP service. start sets up credentials and storage, opens the
 * database, creates the schema and optional demo data, and builds the route table. It then listens
 * on the loopback address and runs the Asio context on worker threads. Each accepted connection
 * gets an HttpSession that is given the Service and the Router. The destructor stops the threads,
 * drops the acceptor and deletes any temporary folder.
 */
#include "devserver/server.h"

#include <boost/asio/strand.hpp>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "devserver/api_error.h"
#include "devserver/credentials.h"
#include "devserver/demo_seed.h"
#include "devserver/http_session.h"
#include "devserver/schema.h"

namespace velk::devserver {

namespace net = boost::asio;
namespace fs = std::filesystem;

namespace {

// A new folder of an unguessable name that only this user may enter.
Result<std::string> make_temporary_dir() {
  std::random_device random;
  std::error_code error;
  const fs::path parent = fs::temp_directory_path(error);
  // Up to 100 names are tried. create_directory returns false without an error when a name is
  // taken, so the loop retries, while a real error ends the loop through its condition.
  for (int attempt = 0; !error && attempt < 100; ++attempt) {
    fs::path folder =
        parent / ("velk-devserver-" + std::to_string(random()) + std::to_string(random()));
    if (!fs::create_directory(folder, error)) continue;  // taken, or a failure that ends the loop
    // Permissions become owner-only. If that fails, the folder is removed and the function gives
    // up.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    if (!error) return folder.string();
    fs::remove(folder, error);
    break;
  }
  return Error{"cannot create a temporary folder"};
}

// Where the database and the attachment bytes live.
Result<std::pair<std::string, std::string>> storage_paths(const Options& options,
                                                          std::string& temporary_dir) {
  std::string base = options.data_dir;
  if (base.empty()) {
    auto made = make_temporary_dir();
    if (!made) return made.error();
    // temporary_dir is set only here, so it stays empty when a data folder was given.
    base = temporary_dir = *made;
  }
  std::error_code error;
  fs::create_directories(fs::path(base) / "attachments", error);
  if (error) return Error{"cannot create " + base + ": " + error.message()};
  std::string database = options.database_path;
  // With data_dir /srv/v, this gives /srv/v/velk.sqlite3 and /srv/v/attachments. Without data_dir,
  // the database is in memory unless database_path is set.
  if (database.empty())
    database = options.data_dir.empty() ? ":memory:" : (fs::path(base) / "velk.sqlite3").string();
  return std::make_pair(database, (fs::path(base) / "attachments").string());
}

}  // namespace

Result<std::unique_ptr<Server>> Server::start(Options options) {
  if (!init_credentials()) return Error{"libsodium failed to initialise"};
  std::unique_ptr<Server> server(new Server());
  // The temporary folder is recorded before anything can fail, so an error return destroys the
  // server and its destructor removes the folder.
  auto paths = storage_paths(options, server->temporary_dir_);
  if (!paths) return paths.error();
  try {
    server->service_ = std::make_unique<Service>(options, paths->first, paths->second);
    create_schema(server->service_->db);
    if (options.seed_demo) seed_demo(*server->service_);
  } catch (const DatabaseError& error) {
    return Error{error.text};
  } catch (const ApiError& error) {
    return Error{"cannot seed the demo data: " + error.detail};
  }
  server->router_ = make_router();
  boost::system::error_code error;
  auto acceptor = std::make_unique<net::ip::tcp::acceptor>(net::make_strand(server->io_));
  const net::ip::tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), options.port);
  acceptor->open(endpoint.protocol(), error);
  if (!error) acceptor->set_option(net::socket_base::reuse_address(true), error);
  if (!error) acceptor->bind(endpoint, error);
  if (!error) acceptor->listen(net::socket_base::max_listen_connections, error);
  if (error)
    return Error{"cannot listen on 127.0.0.1:" + std::to_string(options.port) + ": " +
                 error.message()};
  // The port is read back from the socket, so a port of 0 yields the one the system chose, and
  // public_origin uses it.
  server->port_ = acceptor->local_endpoint().port();
  server->acceptor_ = std::move(acceptor);
  server->service_->public_origin = "http://127.0.0.1:" + std::to_string(server->port_);
  server->accept();
  for (int i = 0; i < std::max(1, options.threads); ++i) {
    server->threads_.emplace_back([io = &server->io_] { io->run(); });
  }
  return server;
}

void Server::accept() {
  acceptor_->async_accept(
      net::make_strand(io_), [this](boost::system::error_code error, net::ip::tcp::socket socket) {
        // Aborted means the acceptor is closing, so the chain ends. Other errors drop only that
        // connection, and accepting is armed again.
        if (error == net::error::operation_aborted) return;
        if (!error) std::make_shared<HttpSession>(std::move(socket), *service_, router_)->run();
        accept();
      });
}

void Server::stop() {
  io_.stop();
  for (auto& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  threads_.clear();
}

Server::~Server() {
  stop();
  acceptor_.reset();
  if (!temporary_dir_.empty()) {
    std::error_code ignored;
    fs::remove_all(temporary_dir_, ignored);
  }
}

}  // namespace velk::devserver
