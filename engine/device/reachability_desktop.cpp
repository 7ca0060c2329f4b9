// Reachability from the operating system's interface list (desktop; Android will ask its
// connectivity service through JNI behind the same interface).
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <map>

#include "engine/device/reachability.h"

namespace hw {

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
    if (a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6))
      i.hasAddress = true;
  }
  ::freeifaddrs(list);
  std::vector<NetworkInterface> interfaces;
  for (auto& [name, i] : byName) interfaces.push_back(i);
  return classifyInterfaces(interfaces);
}

}  // namespace hw
