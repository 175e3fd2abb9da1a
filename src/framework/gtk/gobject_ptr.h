#pragma once
// Owners for GLib objects so no logic path forgets an unref or a g_free.
#include <glib-object.h>

#include <memory>
#include <utility>

namespace velmora::fw::gtk {

struct GObjectUnref {
    void operator()(gpointer p) const {
        if (p) g_object_unref(p);
    }
};
template <class T>
using gobject_ptr = std::unique_ptr<T, GObjectUnref>;

/// Takes ownership of a reference the caller already holds.
template <class T>
gobject_ptr<T> adopt(T* p) {
    return gobject_ptr<T>(p);
}
/// Adds a reference and owns it.
template <class T>
gobject_ptr<T> retain(T* p) {
    return gobject_ptr<T>(p ? static_cast<T*>(g_object_ref(p)) : nullptr);
}

struct GErrorFree {
    void operator()(GError* e) const {
        if (e) g_error_free(e);
    }
};
using gerror_ptr = std::unique_ptr<GError, GErrorFree>;

struct GFree {
    void operator()(gpointer p) const { g_free(p); }
};
using gchar_ptr = std::unique_ptr<gchar, GFree>;

struct GBytesUnref {
    void operator()(GBytes* b) const {
        if (b) g_bytes_unref(b);
    }
};
using gbytes_ptr = std::unique_ptr<GBytes, GBytesUnref>;

}  // namespace velmora::fw::gtk
