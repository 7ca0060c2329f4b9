// Network reachability: what kind of network the device can reach now, with a run-time override.
//
//   if (world.system<Reachability>()->current() != NetworkReachability::NotReachable) ...
//
// OsReachability asks the operating system; FakeReachability, the test implementation,
// answers what the test sets. Either can be overridden with set() (--offline, the replay's
// "network on/off").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/system.h"

namespace hw {

enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

const char* toString(NetworkReachability r);

class Reachability : public System {
 public:
  // The override when one is set, else the platform's answer.
  NetworkReachability current() const { return override_ ? *override_ : probe(); }
  bool reachable() const { return current() != NetworkReachability::NotReachable; }
  // Overrides the platform's answer until clearOverride().
  void set(NetworkReachability r) { override_ = r; }
  void clearOverride() { override_.reset(); }
  std::optional<NetworkReachability> overridden() const { return override_; }

 protected:
  virtual NetworkReachability probe() const = 0;

 private:
  std::optional<NetworkReachability> override_;
};

// One network interface as the operating system lists it.
struct NetworkInterface {
  std::string name;
  bool up = false;       // administratively up
  bool running = false;  // has a carrier (a cable, an association, a data link)
  bool loopback = false;
  bool hasAddress = false;  // an IPv4 or IPv6 address is assigned
};

// Reachable via the local network when a non-loopback interface is up, running and has an
// address; via carrier data when only mobile-data interfaces (wwan, rmnet, ccmni, ppp) do.
NetworkReachability classifyInterfaces(const std::vector<NetworkInterface>& interfaces);

// Asks the operating system (getifaddrs) on every call.
class OsReachability : public Reachability {
 protected:
  NetworkReachability probe() const override;
};

// The test implementation: reachable via the local network until told otherwise.
class FakeReachability : public Reachability {
 public:
  // What the "platform" reports when no override is set.
  void setPlatformValue(NetworkReachability r) { platform_ = r; }

 protected:
  NetworkReachability probe() const override { return platform_; }

 private:
  NetworkReachability platform_ = NetworkReachability::ReachableViaLocalAreaNetwork;
};

}  // namespace hw
