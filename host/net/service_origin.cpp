/*
 * Builds the service origin from the VELK_SERVICE_ORIGIN value fixed at build time.
 */
#include "host/net/service_origin.h"

namespace velk::net {

ServiceOrigin ServiceOrigin::built_in() { return ServiceOrigin{VELK_SERVICE_ORIGIN}; }

}  // namespace velk::net
