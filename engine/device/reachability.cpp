// Reachability: the names, and the reading of an interface list (the platform's probe is in
// reachability_desktop.cpp or reachability_web.cpp).
#include "engine/device/reachability.h"

namespace hw {

// Names reachability values and reduces an interface list to one of them, keeping no state, so the
// same list gives the same answer.
const char* toString(NetworkReachability r) {
  switch (r) {
    case NetworkReachability::NotReachable:
      return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork:
      return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork:
      return "ReachableViaLocalAreaNetwork";
  }
  return "NotReachable";
}

namespace {

bool isMobileData(const std::string& name) {
  // Searching back from position 0 matches only a prefix: "ppp0" counts, "xppp" does not.
  for (const char* prefix : {"wwan", "rmnet", "ccmni", "ppp"})
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

}  // namespace

NetworkReachability classifyInterfaces(const std::vector<NetworkInterface>& interfaces) {
  bool carrier = false;
  for (const NetworkInterface& i : interfaces) {
    if (i.loopback || !i.up || !i.running || !i.hasAddress) continue;
    // One usable interface of another kind settles it in any order: after rmnet0 sets carrier,
    // wlan0 still returns local area.
    if (!isMobileData(i.name)) return NetworkReachability::ReachableViaLocalAreaNetwork;
    carrier = true;
  }
  return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork
                 : NetworkReachability::NotReachable;
}

}  // namespace hw
