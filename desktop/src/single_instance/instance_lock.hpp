// One running instance per user: a lock file held with flock() for the life of
// the first instance, and a Unix socket on which it receives the hand-over of
// every later launch.
//
// Both live in $XDG_RUNTIME_DIR, or in a private 0700 folder
// /tmp/<identifier>-<uid> when that is not set. The socket takes connections
// of the same user only (SO_PEERCRED), and a later launch talks only to a
// socket of its own user. The later launch waits at most `wait` in all (for
// a starting instance to listen, for the message to be handled); after that
// it starts on its own. The acknowledgement is sent after the handler ran.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "single_instance/handover_message.hpp"

namespace zarvo::single_instance {

struct InstancePaths {
  std::string directory;
  std::string lock_file;
  std::string socket;
};

// The paths for an identifier; creates the private /tmp folder when needed.
// None when no trustworthy folder can be had (then the launch runs on its own).
std::optional<InstancePaths> instance_paths(const std::string& identifier);

// Runs on the listener thread for each hand-over and returns once it has been
// dealt with; the later launch is acknowledged after it returns.
using HandoverHandler = std::function<void(const Handover&)>;

// The first instance's side: holds the lock and serves the socket on a thread.
// Destroying it stops the thread, removes the socket and releases the lock.
class InstanceServer {
 public:
  ~InstanceServer();
  InstanceServer(const InstanceServer&) = delete;
  InstanceServer& operator=(const InstanceServer&) = delete;

  const InstancePaths& paths() const { return paths_; }

  // Made by claim_instance: takes over the locked file and the listening socket.
  InstanceServer(InstancePaths paths, int lock_fd, int listen_fd, HandoverHandler handler);

 private:
  void serve();

  InstancePaths paths_;
  int lock_fd_;
  int listen_fd_;
  int wake_fd_;
  HandoverHandler handler_;
  std::thread thread_;
};

enum class Role {
  first,        // this launch holds the lock and serves hand-overs
  handed_over,  // the running instance took this launch's arguments: exit 0
  independent,  // no instance could be reached in time: run on its own
};

struct Claim {
  Role role = Role::independent;
  std::unique_ptr<InstanceServer> server;  // set for Role::first
};

Claim claim_instance(const std::string& identifier, const Handover& self, HandoverHandler handler,
                     std::chrono::milliseconds wait = std::chrono::seconds(10));

}  // namespace zarvo::single_instance
