#include "shell/page_downloads.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

#include "commands/save_parts.hpp"
#include "platform/glib_ptr.hpp"
#include "platform/os_error.hpp"
#include "shell/page_data_address.hpp"
#include "shell/test_hooks.hpp"

namespace zarvo::shell {

// One save by download, shared by the worker that waits for it and the UI
// thread that follows its download.
struct PageDownloads::Save {
  std::uint64_t length = 0;
  std::string destination;  // a file: address naming the open file
  std::mutex mutex;
  std::condition_variable changed;
  bool over = false;
  std::optional<std::string> error;
  std::chrono::steady_clock::time_point progress = std::chrono::steady_clock::now();
};

// What a download's signal handlers know: whose and which.
struct PageDownloads::Signals {
  PageDownloads* self;
  std::string key;
};

namespace {

void complete(const std::shared_ptr<PageDownloads::Save>& save, std::optional<std::string> error) {
  if (!save) return;
  std::lock_guard lock(save->mutex);
  if (save->over) return;
  save->over = true;
  save->error = std::move(error);
  save->changed.notify_all();
}

}  // namespace

void PageDownloads::started(WebKitDownload* download, const std::string& label) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  const std::string url = uri ? uri : "";
  if (label.empty() || !is_page_data_address(url)) {
    webkit_download_cancel(download);
    return;
  }
  const std::string key = key_of(label, url);
  Entry& entry = entries_[key];
  if (entry.download || entry.ended) {
    // A second download of one address, or one whose save is already over.
    webkit_download_cancel(download);
    return;
  }
  entry.download = WEBKIT_DOWNLOAD(g_object_ref(download));
  auto* signals = new Signals{this, key};
  g_object_set_data_full(G_OBJECT(download), "zarvo-page-download", signals,
                         [](gpointer p) { delete static_cast<Signals*>(p); });
  g_signal_connect(download, "decide-destination",
                   G_CALLBACK(+[](WebKitDownload*, gchar*, gpointer data) -> gboolean {
                     auto* s = static_cast<Signals*>(data);
                     s->self->on_decide_destination(s->key);
                     return TRUE;  // told later, when its save has a file
                   }),
                   signals);
  g_signal_connect(download, "received-data", G_CALLBACK(+[](WebKitDownload*, guint64, gpointer data) {
                     auto* s = static_cast<Signals*>(data);
                     s->self->on_received(s->key);
                   }),
                   signals);
  g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload*, GError* error, gpointer data) {
                     auto* s = static_cast<Signals*>(data);
                     s->self->on_failed(s->key, error);
                   }),
                   signals);
  g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload*, gpointer data) {
                     auto* s = static_cast<Signals*>(data);
                     s->self->on_finished(s->key);
                   }),
                   signals);
  if (!entry.save && !entry.expected) forget_later(key);
}

Outcome<std::uint64_t> PageDownloads::write(const std::string& label, const std::string& url, std::uint64_t length,
                                            int fd) {
  // The network process writes the file through this process's descriptor,
  // so it reaches exactly the file the save opened, wherever its folder is.
  // It writes from the start; a file written over in place is emptied first
  // (the save keeps its old bytes to put back).
  if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) return fail(last_os_error_text());
  const std::string path = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(fd);
  const platform::GCharPtr address(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  if (!address) return fail(std::string("the saved file has no address the web view can write to"));
  auto save = std::make_shared<Save>();
  save->length = length;
  save->destination = address.get();
  const std::string key = key_of(label, url);
  post_([this, key, save] { claim(key, save); });

  std::unique_lock lock(save->mutex);
  bool stopping = false;
  while (!save->over) {
    if (stopping) {
      save->changed.wait(lock);
      continue;
    }
    const auto deadline = save->progress + guard_;
    if (save->changed.wait_until(lock, deadline) == std::cv_status::timeout && !save->over &&
        std::chrono::steady_clock::now() >= save->progress + guard_) {
      // No download came, or its bytes stopped: cancel it and wait for the
      // UI thread to say it is over.
      stopping = true;
      post_([this, key] { end(key, kPartsStoppedText, false); });
    }
  }
  if (save->error) return fail(*save->error);
  lock.unlock();

  struct stat written {};
  if (fstat(fd, &written) != 0) return fail(last_os_error_text());
  const auto size = static_cast<std::uint64_t>(written.st_size);
  if (size != length)
    return fail("the web view wrote " + std::to_string(size) + " bytes of a file of " + std::to_string(length));
  if (lseek(fd, 0, SEEK_END) < 0) return fail(last_os_error_text());
  return size;
}

void PageDownloads::expect(const std::string& label, const std::string& url) {
  const std::string key = key_of(label, url);
  post_([this, key] { entries_[key].expected = true; });
}

void PageDownloads::drop(const std::string& label, const std::string& url) {
  const std::string key = key_of(label, url);
  post_([this, key] { end(key, "the save was over", true); });
}

void PageDownloads::claim(const std::string& key, const std::shared_ptr<Save>& save) {
  Entry& entry = entries_[key];
  if (entry.save || entry.ended) {
    complete(save, std::string(kDownloadTwiceText));
    return;
  }
  entry.save = save;
  if (!entry.download) test_hooks::timeline("shell: save waits for its download " + url_of(key));
  give_destination(entry);
}

void PageDownloads::give_destination(Entry& entry) {
  if (!entry.asked || !entry.save || !entry.download) return;
  entry.asked = false;
  webkit_download_set_allow_overwrite(entry.download, TRUE);
  webkit_download_set_destination(entry.download, entry.save->destination.c_str());
}

void PageDownloads::end(const std::string& key, const std::string& why, bool dropped) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    if (dropped) {
      entries_[key].ended = true;
      forget_later(key);
    }
    return;
  }
  Entry& entry = it->second;
  // The save hears it now; its file is discarded even if the web view still
  // writes to it for a moment.
  complete(entry.save, why);
  entry.save.reset();
  if (entry.download) {
    if (!entry.why) entry.why = why;
    if (!entry.ended) cancel_later(key);  // once; finished follows and forgets it
    entry.ended = true;
    return;
  }
  if (dropped) {
    entry.ended = true;
    forget_later(key);
  } else {
    entries_.erase(it);
  }
}

void PageDownloads::cancel_later(const std::string& key) {
  // Never from inside one of the download's own signals: the web view
  // crashes when a download taking its bytes is cancelled from its
  // received-data handler. From the main loop, a download that has finished
  // meanwhile is left alone.
  post_([this, key] {
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second.download) webkit_download_cancel(it->second.download);
  });
}

void PageDownloads::forget_later(const std::string& key) {
  auto* signals = new Signals{this, key};
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(guard_.count()),
      [](gpointer data) -> gboolean {
        auto* s = static_cast<Signals*>(data);
        auto it = s->self->entries_.find(s->key);
        if (it == s->self->entries_.end()) return G_SOURCE_REMOVE;
        if (it->second.download && !it->second.save && !it->second.expected) {
          s->self->end(s->key, "no save named this download", false);
        } else if (!it->second.download && !it->second.save) {
          s->self->entries_.erase(it);
        }
        return G_SOURCE_REMOVE;
      },
      signals, [](gpointer p) { delete static_cast<Signals*>(p); });
}

void PageDownloads::on_decide_destination(const std::string& key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  it->second.asked = true;
  if (!it->second.save) test_hooks::timeline("shell: download held for its save " + url_of(key));
  give_destination(it->second);
}

void PageDownloads::on_received(const std::string& key) {
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->second.save) return;
  const auto save = it->second.save;
  {
    std::lock_guard lock(save->mutex);
    save->progress = std::chrono::steady_clock::now();
  }
  if (webkit_download_get_received_data_length(it->second.download) > save->length)
    end(key, "the download is longer than the file its save declared", false);
}

void PageDownloads::on_failed(const std::string& key, const GError* error) {
  auto it = entries_.find(key);
  if (it == entries_.end() || it->second.why) return;
  it->second.why = error && error->message && *error->message ? error->message : "the download failed";
}

void PageDownloads::on_finished(const std::string& key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  Entry& entry = it->second;
  complete(entry.save, entry.why);
  WebKitDownload* download = entry.download;
  entries_.erase(it);
  if (download) g_object_unref(download);
}

}  // namespace zarvo::shell
