// The printing tests lay text out with the desktop's text layer, which keeps fontconfig's
// caches and its font map for the life of the process (they are never freed: freeing
// fontconfig while the layer's loading thread holds its caches aborts the process). The
// leak check of the sanitizer build is told so here, naming only those libraries.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libpango\n"
           "leak:libcairo.so\n"
           "leak:libharfbuzz\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n";
}
#endif
