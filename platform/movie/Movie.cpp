// Videos through the video module, loaded on the first one: without it no video opens.
#include "platform/Movie.h"

#include "platform/movie/MovieModule.h"

namespace platform {

namespace {

const RMovieCalls* Calls()
{
    static const auto* calls = static_cast<const RMovieCalls*>(Module_Calls("movie"));
    return calls;
}

}  // namespace

std::unique_ptr<Movie> Movie::OpenFile(const std::string& path)
{
    return Calls() ? Calls()->openFile(path) : nullptr;
}

std::unique_ptr<Movie> Movie::OpenMemory(std::vector<uint8_t> bytes)
{
    return Calls() ? Calls()->openMemory(std::move(bytes)) : nullptr;
}

}  // namespace platform
