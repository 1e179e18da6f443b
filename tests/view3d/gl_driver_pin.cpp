// Keeps the OpenGL driver loaded until the process exits. Mesa unloads its driver when the last
// context goes; what the driver still held then shows as leaks the leak checker cannot name.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <cstring>

namespace {

int PinDriver(dl_phdr_info* info, size_t, void*) {
  const char* name = info->dlpi_name;
  if (name != nullptr && (std::strstr(name, "/dri/") != nullptr || std::strstr(name, "libgallium") != nullptr))
    dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  return 0;
}

class PinGlDriver : public testing::Environment {
 public:
  void SetUp() override {
    if (qGuiApp == nullptr || QGuiApplication::platformName() == "offscreen") return;
    QOpenGLContext context;
    QOffscreenSurface surface;
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface)) return;
    dl_iterate_phdr(PinDriver, nullptr);
    context.doneCurrent();
  }
};

[[maybe_unused]] testing::Environment* const kPinGlDriver = testing::AddGlobalTestEnvironment(new PinGlDriver);

}  // namespace
