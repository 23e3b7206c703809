// The user's signed-in devices. Revoking one ends its token and its event-stream connections.
#include "devserver/api_error.h"
#include "devserver/api_routes.h"
#include "devserver/json_body.h"

namespace velk::devserver {

namespace {

// Lists only the caller's devices, most recently seen first and, on a tie, newest first.
// last_seen_at is left out of an entry when its column is NULL.
Reply list_devices(Service& service, Call& call) {
  auto select = service.db.prepare(
      "SELECT id, name, last_seen_at FROM devices WHERE user_id = ?1 "
      "ORDER BY last_seen_epoch DESC, created_at DESC");
  select.bind(1, call.user_id);
  json devices = json::array();
  while (select.step()) {
    json device = {{"device_id", select.text(0)}, {"device_name", select.text(1)}};
    if (!select.is_null(2)) device["last_seen_at"] = select.text(2);
    devices.push_back(std::move(device));
  }
  return Reply::json({{"devices", devices}});
}

Reply revoke_device(Service& service, Call& call) {
  const std::string& id = call.params[0];
  // The delete also matches the caller's id, so an unknown id and another user's device both give
  // 404.
  service.db.prepare("DELETE FROM devices WHERE id = ?1 AND user_id = ?2")
      .bind(1, id)
      .bind(2, call.user_id)
      .run();
  if (service.db.changes() == 0) fail(404, "Device not found");
  // The device's open event streams are closed only after its row is gone.
  service.hub.close_device(id);
  return Reply::ok();
}

}  // namespace

void add_device_routes(Router& router) {
  router.add("GET", "/v2/comm/devices", Guard::user, list_devices);
  router.add("DELETE", "/v2/comm/devices/{}", Guard::user, revoke_device);
}

}  // namespace velk::devserver
