// The printing tests lay text out with the desktop's text layer, which keeps fontconfig's
// caches and its font map for the life of the process (they are never freed: freeing
// fontconfig while the layer's loading thread holds its caches aborts the process). The
// leak check of the sanitizer build is told so here, naming only those libraries. The web
// engine's script core keeps its allocator's pages and its type tables for the life of
// the process too (the web-page splash tests), and so does the engine's own library.
#include "platform/Sanitizers.h"

#if BV_ADDRESS_SANITIZER
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libpango\n"
           "leak:libcairo.so\n"
           "leak:libharfbuzz\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libjavascriptcoregtk-4.1.so\n"
           "leak:libwebkit2gtk-4.1.so\n";
}
#endif
