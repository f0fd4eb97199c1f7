// An HTTP server on 127.0.0.1 for updater tests.
#pragma once

#include <libsoup/soup.h>

#include <future>
#include <map>
#include <string>
#include <thread>

namespace zarvo::testing {

struct Reply {
  guint status = 200;
  std::string body;
  std::string location;
};

// Serves fixed replies by path, on a thread of its own.
class ReleaseServer {
 public:
  explicit ReleaseServer(std::map<std::string, Reply> replies) : replies_(std::move(replies)) {
    std::promise<void> ready;
    thread_ = std::thread([this, &ready] {
      context_ = g_main_context_new();
      g_main_context_push_thread_default(context_);
      server_ = soup_server_new(nullptr, nullptr);
      soup_server_add_handler(server_, nullptr, &ReleaseServer::handle, this, nullptr);
      soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr);
      GSList* uris = soup_server_get_uris(server_);
      port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
      g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
      loop_ = g_main_loop_new(context_, FALSE);
      ready.set_value();
      g_main_loop_run(loop_);
      g_object_unref(server_);
      g_main_loop_unref(loop_);
      g_main_context_pop_thread_default(context_);
      g_main_context_unref(context_);
    });
    ready.get_future().wait();
  }
  ~ReleaseServer() {
    g_main_context_invoke(context_, [](gpointer loop) -> gboolean {
      g_main_loop_quit(static_cast<GMainLoop*>(loop));
      return G_SOURCE_REMOVE;
    }, loop_);
    thread_.join();
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                     gpointer self) {
    auto& replies = static_cast<ReleaseServer*>(self)->replies_;
    auto it = replies.find(path);
    if (it == replies.end()) {
      soup_server_message_set_status(message, 404, nullptr);
      return;
    }
    soup_server_message_set_status(message, it->second.status, nullptr);
    if (!it->second.location.empty()) {
      soup_message_headers_replace(soup_server_message_get_response_headers(message), "Location",
                                   it->second.location.c_str());
    }
    soup_server_message_set_response(message, "application/octet-stream", SOUP_MEMORY_COPY,
                                     it->second.body.data(), it->second.body.size());
  }

  std::map<std::string, Reply> replies_;
  std::thread thread_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  SoupServer* server_ = nullptr;
  guint port_ = 0;
};

}  // namespace zarvo::testing
