// chart_render.h with librsvg and cairo.
#include "chart_render.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <dlfcn.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>

namespace ogden {

namespace {

constexpr double kPointsPerPixel = 72.0 / 96.0;  // PDF points in one SVG (CSS) pixel
constexpr const char* kCreator = "ogden-fit";    // the PDF's creator
// The shared libraries, by the names their run-time packages install:
// loaded on the first PNG or PDF only, so that a run of another chart (or
// of none) maps none of them and starts as fast and as small as without.
constexpr const char* kRsvgLibrary = "librsvg-2.so.2";
constexpr const char* kGObjectLibrary = "libgobject-2.0.so.0";
constexpr const char* kGLibLibrary = "libglib-2.0.so.0";
constexpr const char* kCairoLibrary = "libcairo.so.2";

#define OGDEN_CALL(name) decltype(&::name) name = nullptr

// The functions of librsvg, GLib and cairo that the renderer calls.
struct Calls {
  OGDEN_CALL(rsvg_handle_new_from_data);
  OGDEN_CALL(rsvg_handle_get_intrinsic_size_in_pixels);
  OGDEN_CALL(rsvg_handle_render_document);
  OGDEN_CALL(g_object_unref);
  OGDEN_CALL(g_error_free);
  OGDEN_CALL(cairo_image_surface_create);
  OGDEN_CALL(cairo_pdf_surface_create_for_stream);
  OGDEN_CALL(cairo_pdf_surface_set_metadata);
  OGDEN_CALL(cairo_surface_status);
  OGDEN_CALL(cairo_surface_flush);
  OGDEN_CALL(cairo_surface_finish);
  OGDEN_CALL(cairo_surface_destroy);
  OGDEN_CALL(cairo_surface_write_to_png_stream);
  OGDEN_CALL(cairo_create);
  OGDEN_CALL(cairo_destroy);
  OGDEN_CALL(cairo_scale);
  OGDEN_CALL(cairo_set_source_rgb);
  OGDEN_CALL(cairo_paint);
  OGDEN_CALL(cairo_status);
  OGDEN_CALL(cairo_status_to_string);
};

#undef OGDEN_CALL

// Finds `symbol` in the library `file` (loaded once, never unloaded) into
// `call`; false with `error` naming what is missing.
template <typename Function>
bool find(const char* file, const char* symbol, Function& call, std::string& error) {
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  void* found = library != nullptr ? dlsym(library, symbol) : nullptr;
  if (found == nullptr) {
    error = std::string(library == nullptr ? file : symbol) + " cannot be loaded";
    return false;
  }
  call = reinterpret_cast<Function>(found);
  return true;
}

// Every call of `calls` found; false with `error` at the first one missing.
bool find_all(Calls& c, std::string& error) {
  const char* r = kRsvgLibrary;
  const char* k = kCairoLibrary;
  return find(r, "rsvg_handle_new_from_data", c.rsvg_handle_new_from_data, error) &&
         find(r, "rsvg_handle_get_intrinsic_size_in_pixels",
              c.rsvg_handle_get_intrinsic_size_in_pixels, error) &&
         find(r, "rsvg_handle_render_document", c.rsvg_handle_render_document, error) &&
         find(kGObjectLibrary, "g_object_unref", c.g_object_unref, error) &&
         find(kGLibLibrary, "g_error_free", c.g_error_free, error) &&
         find(k, "cairo_image_surface_create", c.cairo_image_surface_create, error) &&
         find(k, "cairo_pdf_surface_create_for_stream", c.cairo_pdf_surface_create_for_stream,
              error) &&
         find(k, "cairo_pdf_surface_set_metadata", c.cairo_pdf_surface_set_metadata, error) &&
         find(k, "cairo_surface_status", c.cairo_surface_status, error) &&
         find(k, "cairo_surface_flush", c.cairo_surface_flush, error) &&
         find(k, "cairo_surface_finish", c.cairo_surface_finish, error) &&
         find(k, "cairo_surface_destroy", c.cairo_surface_destroy, error) &&
         find(k, "cairo_surface_write_to_png_stream", c.cairo_surface_write_to_png_stream,
              error) &&
         find(k, "cairo_create", c.cairo_create, error) &&
         find(k, "cairo_destroy", c.cairo_destroy, error) &&
         find(k, "cairo_scale", c.cairo_scale, error) &&
         find(k, "cairo_set_source_rgb", c.cairo_set_source_rgb, error) &&
         find(k, "cairo_paint", c.cairo_paint, error) &&
         find(k, "cairo_status", c.cairo_status, error) &&
         find(k, "cairo_status_to_string", c.cairo_status_to_string, error);
}

// The loaded calls, found on the first use; nullptr with `error` when a
// library or a function is missing.
const Calls* calls(std::string& error) {
  static const struct Loaded {
    Calls calls;
    std::string error;
    bool found = find_all(calls, error);
  } loaded;
  error = loaded.error;
  return loaded.found ? &loaded.calls : nullptr;
}

// The calls, once calls() has found them.
const Calls& api() {
  std::string ignored;
  return *calls(ignored);
}

struct HandleFree {
  void operator()(RsvgHandle* handle) const { api().g_object_unref(handle); }
};
struct SurfaceFree {
  void operator()(cairo_surface_t* surface) const { api().cairo_surface_destroy(surface); }
};
struct ContextFree {
  void operator()(cairo_t* context) const { api().cairo_destroy(context); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleFree>;
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;
using Context = std::unique_ptr<cairo_t, ContextFree>;

// Cairo's writer: appends what it writes to the std::string at `closure`.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The first line of a GLib error's text (the error freed here), or
// `fallback` without one.
std::string message_of(GError* failure, const char* fallback) {
  if (failure == nullptr) return fallback;
  std::string text = failure->message != nullptr ? failure->message : "";
  api().g_error_free(failure);
  text = text.substr(0, text.find_first_of("\r\n"));
  while (!text.empty() && (text.back() == ' ' || text.back() == ':')) text.pop_back();
  return text.empty() ? fallback : text;
}

// The document `svg` read by librsvg, and its size in pixels.
[[nodiscard]] bool load(const std::string& svg, Handle& handle, double& width, double& height,
                        std::string& error) {
  GError* failure = nullptr;
  const auto* data = reinterpret_cast<const guint8*>(svg.data());
  handle.reset(api().rsvg_handle_new_from_data(data, svg.size(), &failure));
  if (!handle) {
    error = "cannot render the chart: " + message_of(failure, "librsvg cannot read it");
    return false;
  }
  gdouble w = 0, h = 0;
  const bool sized = api().rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &w, &h);
  if (!sized || !(w > 0 && h > 0)) {  // a not-a-number size has none
    error = "cannot render the chart: it has no size in pixels";
    return false;
  }
  width = w;
  height = h;
  return true;
}

// Draws the document of `handle`, `width` by `height` pixels, on white onto
// `surface`, each pixel `scale` units of the surface.
[[nodiscard]] bool draw(RsvgHandle* handle, cairo_surface_t* surface, double width,
                        double height, double scale, std::string& error) {
  const Context context(api().cairo_create(surface));
  api().cairo_scale(context.get(), scale, scale);
  api().cairo_set_source_rgb(context.get(), 1.0, 1.0, 1.0);
  api().cairo_paint(context.get());
  const RsvgRectangle viewport{0.0, 0.0, width, height};
  GError* failure = nullptr;
  if (!api().rsvg_handle_render_document(handle, context.get(), &viewport, &failure)) {
    error = "cannot render the chart: " + message_of(failure, "librsvg cannot draw it");
    return false;
  }
  if (api().cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) {
    error = std::string("cannot render the chart: ") +
            api().cairo_status_to_string(api().cairo_status(context.get()));
    return false;
  }
  return true;
}

// Whether cairo's `status` is a success; `error` names it otherwise.
[[nodiscard]] bool succeeded(cairo_status_t status, std::string& error) {
  if (status == CAIRO_STATUS_SUCCESS) return true;
  error = std::string("cannot render the chart: ") + api().cairo_status_to_string(status);
  return false;
}

[[nodiscard]] bool png_of(RsvgHandle* handle, double width, double height, std::string& bytes,
                          std::string& error) {
  const Surface surface(api().cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(width * kPngScale)),
      static_cast<int>(std::lround(height * kPngScale))));
  if (!succeeded(api().cairo_surface_status(surface.get()), error) ||
      !draw(handle, surface.get(), width, height, kPngScale, error)) {
    return false;
  }
  api().cairo_surface_flush(surface.get());
  return succeeded(api().cairo_surface_write_to_png_stream(surface.get(), append, &bytes), error);
}

[[nodiscard]] bool pdf_of(RsvgHandle* handle, double width, double height, std::string& bytes,
                          std::string& error) {
  const Surface surface(api().cairo_pdf_surface_create_for_stream(
      append, &bytes, width * kPointsPerPixel, height * kPointsPerPixel));
  if (!succeeded(api().cairo_surface_status(surface.get()), error)) return false;
  api().cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, kCreator);
  api().cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, kChartDate);
  api().cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_MOD_DATE, kChartDate);
  if (!draw(handle, surface.get(), width, height, kPointsPerPixel, error)) return false;
  api().cairo_surface_finish(surface.get());
  return succeeded(api().cairo_surface_status(surface.get()), error);
}

}  // namespace

bool raster_charts_available() { return true; }

#if defined(__SANITIZE_ADDRESS__)
#define OGDEN_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OGDEN_LEAK_CHECKED 1
#endif
#endif
#ifdef OGDEN_LEAK_CHECKED
// In a sanitizer build: fontconfig, which librsvg's text layout loads,
// keeps its configuration until the process ends, by design; what it holds
// then is not the program's leak, and saying so would be a line on the
// run's standard error.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

#if defined(__SANITIZE_THREAD__)
#define OGDEN_RACE_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define OGDEN_RACE_CHECKED 1
#endif
#endif
#ifdef OGDEN_RACE_CHECKED
// In a ThreadSanitizer build: pango starts fontconfig in a thread of its
// own, and fontconfig, built without the sanitizer, orders its accesses in
// ways the sanitizer cannot see; what it reports there is none of the
// program's threads.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libfontconfig.so\ncalled_from_lib:libfontconfig.so\n";
}
#endif

bool chart_in_form(const std::string& svg, ChartForm form, std::string& bytes,
                   std::string& error) {
  if (form == ChartForm::Svg) {
    bytes = svg;
    return true;
  }
  if (calls(error) == nullptr) {
    error = "cannot render the chart: " + error + " (Debian: librsvg2-2 and libcairo2)";
    return false;
  }
  Handle handle;
  double width = 0, height = 0;
  if (!load(svg, handle, width, height, error)) return false;
  std::string rendered;
  const bool done = form == ChartForm::Png ? png_of(handle.get(), width, height, rendered, error)
                                           : pdf_of(handle.get(), width, height, rendered, error);
  if (done) bytes = std::move(rendered);
  return done;
}

}  // namespace ogden
