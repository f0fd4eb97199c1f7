#pragma once
// Owning pointers for what GLib, GIO and GObject hand over with "transfer
// full": the one place in the program that releases such values. A value
// whose ownership moves on is given away with release().

#include <gio/gio.h>
#include <glib-object.h>
#include <glib.h>

#include <memory>
#include <string>

namespace zarvo::platform {

namespace glib_detail {
// A unique_ptr calls its deleter only with a value, never with null.
template <auto Release>
struct Releaser {
  template <class T>
  void operator()(T* value) const {
    Release(value);
  }
};
using ObjectUnref = Releaser<g_object_unref>;
using Free = Releaser<g_free>;
using StrvFree = Releaser<g_strfreev>;
using ErrorFree = Releaser<g_error_free>;
using BytesUnref = Releaser<g_bytes_unref>;
using UriUnref = Releaser<g_uri_unref>;
using KeyFileFree = Releaser<g_key_file_free>;
using VariantUnref = Releaser<g_variant_unref>;
using MainContextUnref = Releaser<g_main_context_unref>;
using MainLoopUnref = Releaser<g_main_loop_unref>;
using ListFree = Releaser<g_list_free>;
using SListFree = Releaser<g_slist_free>;
template <GType (*TypeOf)()>
struct BoxedFree {
  void operator()(gpointer boxed) const { g_boxed_free(TypeOf(), boxed); }
};
}  // namespace glib_detail

// Any GObject (GFile, GInputStream, GAppInfo, WebKit and GTK objects…).
template <class T>
using GObjectPtr = std::unique_ptr<T, glib_detail::ObjectUnref>;
// Memory from g_malloc: strings, arrays.
template <class T = gchar>
using GMemPtr = std::unique_ptr<T, glib_detail::Free>;
using GCharPtr = GMemPtr<gchar>;
using GStrvPtr = std::unique_ptr<gchar*, glib_detail::StrvFree>;
using GErrorPtr = std::unique_ptr<GError, glib_detail::ErrorFree>;
using GBytesPtr = std::unique_ptr<GBytes, glib_detail::BytesUnref>;
using GUriPtr = std::unique_ptr<GUri, glib_detail::UriUnref>;
using GKeyFilePtr = std::unique_ptr<GKeyFile, glib_detail::KeyFileFree>;
using GVariantPtr = std::unique_ptr<GVariant, glib_detail::VariantUnref>;
using GMainContextPtr = std::unique_ptr<GMainContext, glib_detail::MainContextUnref>;
using GMainLoopPtr = std::unique_ptr<GMainLoop, glib_detail::MainLoopUnref>;
// The cells of a list; what they point at is the holder's to release.
using GListPtr = std::unique_ptr<GList, glib_detail::ListFree>;
using GSListPtr = std::unique_ptr<GSList, glib_detail::SListFree>;
// A boxed value of another library (WebKit's user scripts, feature lists…),
// released the way its registered type says: `GBoxedPtr<WebKitUserScript,
// webkit_user_script_get_type>`.
template <class T, GType (*TypeOf)()>
using GBoxedPtr = std::unique_ptr<T, glib_detail::BoxedFree<TypeOf>>;

// Takes ownership of a value handed over with "transfer full".
template <class T>
GObjectPtr<T> adopt(T* object) {
  return GObjectPtr<T>(object);
}

// Receives a GError from a call: `GErrorSlot error; call(…, error.out());`.
class GErrorSlot {
 public:
  GError** out() { return &raw_; }
  ~GErrorSlot() { reset(); }
  GErrorSlot() = default;
  GErrorSlot(const GErrorSlot&) = delete;
  GErrorSlot& operator=(const GErrorSlot&) = delete;
  explicit operator bool() const { return raw_ != nullptr; }
  const GError* get() const { return raw_; }
  const GError* operator->() const { return raw_; }
  // The error's message, or `fallback` where there is none.
  std::string message(const char* fallback = "unknown error") const {
    return raw_ != nullptr && raw_->message != nullptr ? raw_->message : fallback;
  }
  bool matches(GQuark domain, int code) const { return g_error_matches(raw_, domain, code) != FALSE; }
  void reset() {
    if (raw_ != nullptr) g_error_free(raw_);
    raw_ = nullptr;
  }

 private:
  GError* raw_ = nullptr;
};

// A string handed over by GLib, copied into a std::string and freed.
inline std::string take_string(gchar* text) {
  GCharPtr owned(text);
  return owned ? std::string(owned.get()) : std::string();
}

}  // namespace zarvo::platform
