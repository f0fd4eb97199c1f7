#include "single_instance/instance_lock.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zarvo::single_instance {
namespace {

using Clock = std::chrono::steady_clock;

// A peer must send its message within this time once connected.
constexpr int kReadTimeoutMs = 5000;
constexpr std::uint8_t kAck = 1;
// Connections read at once; a new one beyond them takes the place of the
// oldest (only the same user can connect, and a real launch sends its
// message straight away).
constexpr std::size_t kMaxOpenConnections = 32;

bool trusted_directory(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
         (info.st_mode & 077) == 0;
}

bool same_user_peer(int fd) {
  struct ucred credentials {};
  socklen_t length = sizeof credentials;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
         credentials.uid == getuid();
}

bool fill_address(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Waits until `fd` is ready for `events` or the deadline passes.
bool wait_ready(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd entry{fd, events, 0};
    const int n = poll(&entry, 1, static_cast<int>(left));
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

bool read_exact(int fd, std::uint8_t* data, std::size_t length, Clock::time_point deadline) {
  std::size_t done = 0;
  while (done < length) {
    if (!wait_ready(fd, POLLIN, deadline)) return false;
    const ssize_t n = read(fd, data + done, length - done);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool write_exact(int fd, const std::uint8_t* data, std::size_t length, Clock::time_point deadline) {
  std::size_t done = 0;
  while (done < length) {
    if (!wait_ready(fd, POLLOUT, deadline)) return false;
    const ssize_t n = send(fd, data + done, length - done, MSG_NOSIGNAL);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

int listen_on(const std::string& path) {
  sockaddr_un address{};
  if (!fill_address(path, address)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  // We hold the lock, so a socket file left here belongs to a dead instance.
  unlink(path.c_str());
  const mode_t old_mask = umask(077);
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  umask(old_mask);
  if (!bound || listen(fd, 8) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// One attempt to hand this launch over. True once acknowledged.
bool try_hand_over(const InstancePaths& paths, const std::vector<std::uint8_t>& message,
                   Clock::time_point deadline) {
  sockaddr_un address{};
  if (!fill_address(paths.socket, address)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  bool done = false;
  int rc = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  if (rc != 0 && (errno == EINPROGRESS || errno == EAGAIN)) {
    if (wait_ready(fd, POLLOUT, deadline)) {
      int error = 0;
      socklen_t length = sizeof error;
      rc = (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) ? 0 : -1;
    }
  }
  if (rc == 0 && same_user_peer(fd) && write_exact(fd, message.data(), message.size(), deadline)) {
    std::uint8_t ack = 0;
    done = read_exact(fd, &ack, 1, deadline) && ack == kAck;
  }
  close(fd);
  return done;
}

}  // namespace

std::optional<InstancePaths> instance_paths(const std::string& identifier) {
  std::string directory;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/' && trusted_directory(runtime)) {
    directory = runtime;
  } else {
    directory = "/tmp/" + identifier + "-" + std::to_string(getuid());
    if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    // Someone else's folder, a link, or one others may write into: not ours.
    if (!trusted_directory(directory)) return std::nullopt;
  }
  return InstancePaths{directory, directory + "/" + identifier + "-sim.lock",
                       directory + "/" + identifier + "-sim.sock"};
}

InstanceServer::InstanceServer(InstancePaths paths, int lock_fd, int listen_fd,
                               HandoverHandler handler)
    : paths_(std::move(paths)),
      lock_fd_(lock_fd),
      listen_fd_(listen_fd),
      wake_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      handler_(std::move(handler)) {
  thread_ = std::thread([this] { serve(); });
}

InstanceServer::~InstanceServer() {
  const std::uint64_t one = 1;
  if (wake_fd_ >= 0) (void)!write(wake_fd_, &one, sizeof one);
  if (thread_.joinable()) thread_.join();
  unlink(paths_.socket.c_str());
  close(listen_fd_);
  if (wake_fd_ >= 0) close(wake_fd_);
  close(lock_fd_);  // releases the lock
}

// A connection being read: its bytes so far and the time it must be done by.
struct PendingConnection {
  int fd;
  Clock::time_point deadline;
  std::vector<std::uint8_t> bytes;
  std::optional<std::uint32_t> payload_length;
};

void InstanceServer::serve() {
  // Every connection is read as its bytes arrive, side by side, each under
  // its own deadline: an idle peer delays no other launch.
  std::vector<PendingConnection> open;
  auto drop = [&open](std::size_t i) {
    close(open[i].fd);
    open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
  };
  for (;;) {
    std::vector<pollfd> entries{{listen_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    auto next_deadline = Clock::time_point::max();
    for (const auto& c : open) {
      entries.push_back({c.fd, POLLIN, 0});
      next_deadline = std::min(next_deadline, c.deadline);
    }
    int timeout = -1;
    if (!open.empty()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next_deadline - Clock::now());
      timeout = static_cast<int>(std::max<std::int64_t>(0, left.count()) + 1);
    }
    const int n = poll(entries.data(), wake_fd_ >= 0 ? entries.size() : 1, timeout);
    if (n < 0 && errno != EINTR) break;
    if (wake_fd_ >= 0 && (entries[1].revents & POLLIN) != 0) break;

    // Read what has arrived; a finished message is handed over and acknowledged.
    for (std::size_t i = open.size(); i-- > 0;) {
      if ((entries[2 + i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      auto& c = open[i];
      const std::size_t want = c.payload_length ? kHeaderBytes + *c.payload_length : kHeaderBytes;
      const std::size_t had = c.bytes.size();
      c.bytes.resize(want);
      const ssize_t got = read(c.fd, c.bytes.data() + had, want - had);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
        c.bytes.resize(had);
        continue;
      }
      if (got <= 0) {
        drop(i);
        continue;
      }
      c.bytes.resize(had + static_cast<std::size_t>(got));
      if (c.bytes.size() < want) continue;
      if (!c.payload_length) {
        std::uint8_t header[kHeaderBytes];
        std::memcpy(header, c.bytes.data(), kHeaderBytes);
        c.payload_length = decode_header(header);
        if (!c.payload_length) drop(i);
        else if (*c.payload_length == 0) drop(i);  // no field at all
        continue;
      }
      const std::vector<std::uint8_t> payload(c.bytes.begin() + kHeaderBytes, c.bytes.end());
      if (const auto handover = decode_payload(payload)) {
        if (handler_) handler_(*handover);
        const std::uint8_t ack = kAck;
        write_exact(c.fd, &ack, 1, Clock::now() + std::chrono::milliseconds(kReadTimeoutMs));
      }
      drop(i);
    }
    const auto now = Clock::now();
    for (std::size_t i = open.size(); i-- > 0;) {
      if (open[i].deadline <= now) drop(i);
    }

    if ((entries[0].revents & POLLIN) != 0) {
      for (;;) {
        const int connection = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) break;
        if (!same_user_peer(connection)) {
          close(connection);
          continue;
        }
        // Full: the oldest connection gives way, one that has sent nothing
        // first. A real launch sends its message as soon as it connects, so
        // peers that hold connections open without a word cannot keep it out.
        if (open.size() >= kMaxOpenConnections) {
          auto silent = std::find_if(open.begin(), open.end(), [](const PendingConnection& c) { return c.bytes.empty(); });
          drop(silent == open.end() ? 0 : static_cast<std::size_t>(silent - open.begin()));
        }
        open.push_back({connection, Clock::now() + std::chrono::milliseconds(kReadTimeoutMs), {}, {}});
      }
    }
  }
  for (const auto& c : open) close(c.fd);
}

Claim claim_instance(const std::string& identifier, const Handover& self, HandoverHandler handler,
                     std::chrono::milliseconds wait) {
  const auto paths = instance_paths(identifier);
  if (!paths) return {};
  const int lock_fd = open(paths->lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd < 0) return {};

  const auto deadline = Clock::now() + wait;
  const auto message = encode_handover(self);
  for (;;) {
    if (flock(lock_fd, LOCK_EX | LOCK_NB) == 0) {
      const int listen_fd = listen_on(paths->socket);
      if (listen_fd < 0) {
        close(lock_fd);
        return {};
      }
      Claim claim;
      claim.role = Role::first;
      claim.server.reset(new InstanceServer(*paths, lock_fd, listen_fd, std::move(handler)));
      return claim;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (try_hand_over(*paths, message, deadline)) {
      close(lock_fd);
      return Claim{Role::handed_over, nullptr};
    }
    if (Clock::now() >= deadline) break;
    // The running instance may still be starting (not listening yet).
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  close(lock_fd);
  return {};
}

}  // namespace zarvo::single_instance
