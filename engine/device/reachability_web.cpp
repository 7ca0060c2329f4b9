// Reachability as the browser tells it: offline when navigator.onLine is false (the device has
// no network, or a test emulates none), carrier data when the Network Information API says
// cellular, else the local network.
#include <emscripten.h>

#include "engine/device/reachability.h"

// clang-format off
EM_JS(int, hw_browser_network, (), {
  if (!navigator.onLine) return 0;
  var c = navigator.connection;
  return c && c.type === 'cellular' ? 1 : 2;
});
// clang-format on

namespace hw {

NetworkReachability OsReachability::probe() const {
  switch (hw_browser_network()) {
    case 0:
      return NetworkReachability::NotReachable;
    case 1:
      return NetworkReachability::ReachableViaCarrierDataNetwork;
    default:
      return NetworkReachability::ReachableViaLocalAreaNetwork;
  }
}

}  // namespace hw
