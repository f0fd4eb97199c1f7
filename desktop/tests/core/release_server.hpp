// An HTTP server on 127.0.0.1 for updater tests.
#pragma once

#include <libsoup/soup.h>

#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/glib_ptr.hpp"

namespace zarvo::testing {

// A non-empty location is sent as the Location header, so a redirect needs that and a 3xx status.
struct Reply {
  guint status = 200;
  std::string body;
  std::string location;
};

// Serves fixed replies by path, on a thread of its own.
class ReleaseServer {
 public:
  // Returns only once the thread has set the port and the loop, so url() and the destructor can
  // rely on both.
  explicit ReleaseServer(std::map<std::string, Reply> replies) : replies_(std::move(replies)) {
    std::promise<void> ready;
    thread_ = std::thread([this, &ready] {
      context_.reset(g_main_context_new());
      // Must come before the server is made: libsoup attaches its sources to the thread's default
      // context, and this is the one the loop below runs.
      g_main_context_push_thread_default(context_.get());
      {
        const auto server = platform::adopt(soup_server_new(nullptr, nullptr));
        // A null path makes this the handler for all paths. It keeps a raw pointer to this object.
        soup_server_add_handler(server.get(), nullptr, &ReleaseServer::handle, this, nullptr);
        // Port 0 lets the system pick a free one, so servers in parallel tests don't collide.
        soup_server_listen_local(server.get(), 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr);
        const platform::GSListPtr uris(soup_server_get_uris(server.get()));
        for (GSList* item = uris.get(); item != nullptr; item = item->next) {
          const platform::GUriPtr uri(static_cast<GUri*>(item->data));
          // The first address gives the port; the loop still visits the rest so that each GUri in
          // the list gets an owner.
          if (item == uris.get()) port_ = g_uri_get_port(uri.get());
        }
        loop_.reset(g_main_loop_new(context_.get(), FALSE));
        ready.set_value();
        g_main_loop_run(loop_.get());
      }
      g_main_context_pop_thread_default(context_.get());
    });
    ready.get_future().wait();
  }
  ~ReleaseServer() {
    // The quit is queued on the server's context. Called directly, it could come before
    // g_main_loop_run, as ready is set first, and be lost; a queued one waits for the loop.
    g_main_context_invoke(context_.get(), [](gpointer loop) -> gboolean {
      g_main_loop_quit(static_cast<GMainLoop*>(loop));
      return G_SOURCE_REMOVE;
    }, loop_.get());
    // The thread uses the context and the loop, so it must end before the members are destroyed.
    thread_.join();
  }

  // How many requests the server has been sent.
  int requests() const { return requests_; }

  // Adds or replaces the reply at `path` (one that names the server's own
  // address, say).
  void set_reply(const std::string& path, Reply reply) {
    // The handler looks replies up on the server's thread, possibly at the same moment.
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                     gpointer self) {
    auto* server = static_cast<ReleaseServer*>(self);
    // Counted before the lookup, so requests answered with 404 count too.
    ++server->requests_;
    Reply reply;
    {
      std::lock_guard lock(server->mutex_);
      auto it = server->replies_.find(path);
      if (it == server->replies_.end()) {
        soup_server_message_set_status(message, 404, nullptr);
        return;
      }
      // Copied under the lock, so a later set_reply can't change the reply while it is being sent.
      reply = it->second;
    }
    soup_server_message_set_status(message, reply.status, nullptr);
    if (!reply.location.empty()) {
      soup_message_headers_replace(soup_server_message_get_response_headers(message), "Location",
                                   reply.location.c_str());
    }
    // The body belongs to a local that ends with this call, so libsoup must take a copy.
    soup_server_message_set_response(message, "application/octet-stream", SOUP_MEMORY_COPY,
                                     reply.body.data(), reply.body.size());
  }

  std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::thread thread_;
  platform::GMainContextPtr context_;
  platform::GMainLoopPtr loop_;
  guint port_ = 0;
  std::atomic<int> requests_ = 0;
};

}  // namespace zarvo::testing
