// Reachability from the operating system's interface list (desktop; Android will ask its
// connectivity service through JNI behind the same interface).
#include "engine/device/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <map>

namespace hw {

// Turns the operating system's address list into one of three reachability answers. The probe
// folds the entries into one record per interface name, then the classifier picks the best network
// among those records. Nothing is cached between probes, and a listing that fails counts as not
// reachable.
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

// Searching backwards from position 0 can only match at the start of the name, so "rmnet0" counts
// and "myppp0" does not.
bool isMobileData(const std::string& name) {
  for (const char* prefix : {"wwan", "rmnet", "ccmni", "ppp"})
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

}  // namespace

NetworkReachability classifyInterfaces(const std::vector<NetworkInterface>& interfaces) {
  bool carrier = false;
  for (const NetworkInterface& i : interfaces) {
    if (i.loopback || !i.up || !i.running || !i.hasAddress) continue;
    // One usable interface that is not mobile data settles the answer at once. A mobile one is
    // only remembered, because a later entry may still win: wwan0 followed by eth0 gives the local
    // network.
    if (!isMobileData(i.name)) return NetworkReachability::ReachableViaLocalAreaNetwork;
    carrier = true;
  }
  return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork
                 : NetworkReachability::NotReachable;
}

NetworkReachability OsReachability::probe() const {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  // getifaddrs lists an interface once per address (and once for its link): merge by name.
  std::map<std::string, NetworkInterface> byName;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    NetworkInterface& i = byName[a->ifa_name];
    i.name = a->ifa_name;
    i.up = i.up || (a->ifa_flags & IFF_UP);
    i.running = i.running || (a->ifa_flags & IFF_RUNNING);
    i.loopback = i.loopback || (a->ifa_flags & IFF_LOOPBACK);
    // The address pointer can be null, and link entries carry another family; those add their
    // flags to the record but no address.
    if (a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6))
      i.hasAddress = true;
  }
  ::freeifaddrs(list);
  std::vector<NetworkInterface> interfaces;
  for (auto& [name, i] : byName) interfaces.push_back(i);
  return classifyInterfaces(interfaces);
}

}  // namespace hw
