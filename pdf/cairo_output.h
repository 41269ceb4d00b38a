// What every drawing with cairo here shares: owners of its surface and context, and the
// stream that collects what a surface writes into a string.
#pragma once

#include <cairo.h>

#include <string>

struct CairoSurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// A cairo write function: closure is the std::string the bytes are appended to.
inline cairo_status_t AppendCairoBytes(void* closure, const unsigned char* data,
                                       unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}
