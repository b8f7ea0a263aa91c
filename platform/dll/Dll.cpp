#include "platform/Dll.h"

#include <dlfcn.h>
#include <ffi.h>

namespace platform {

void* Library_Open(const std::string& path, std::string& error)
{
    // Bound at once, so a library that lacks what it needs fails here, not at a call.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        error = reason ? reason : "cannot load " + path;
    }
    return library;
}

void Library_Close(void* library)
{
    if (library)
        dlclose(library);
}

void* Library_Find(void* library, const std::string& name)
{
    if (!library)
        return nullptr;
    return dlsym(library, name.c_str());
}

bool Foreign_Call(void* address, bool calleePops, ForeignType resultType, const ForeignArgument* arguments,
                  int count, ForeignResult& result)
{
    result = ForeignResult{};
    if (!address || count < 0 || count > kForeignMaxArguments)
        return false;
    ffi_type* types[kForeignMaxArguments];
    void* values[kForeignMaxArguments];
    for (int k = 0; k < count; ++k) {
        const ForeignArgument& a = arguments[k];
        if (a.type == ForeignType::Text) {
            types[k] = &ffi_type_pointer;
            values[k] = const_cast<const char**>(&a.text);
        } else {
            types[k] = &ffi_type_double;
            values[k] = const_cast<double*>(&a.real);
        }
    }
    ffi_abi abi = FFI_DEFAULT_ABI;
#if defined(__i386__) && !defined(_WIN64)
    if (calleePops)
        abi = FFI_STDCALL;
#else
    (void)calleePops;
#endif
    ffi_type* returned = resultType == ForeignType::Text ? &ffi_type_pointer : &ffi_type_double;
    ffi_cif cif;
    if (ffi_prep_cif(&cif, abi, static_cast<unsigned>(count), returned, types) != FFI_OK)
        return false;
    if (resultType == ForeignType::Text) {
        // A pointer result is widened to a whole register by the library.
        ffi_arg raw = 0;
        ffi_call(&cif, FFI_FN(address), &raw, values);
        result.text = reinterpret_cast<const char*>(static_cast<uintptr_t>(raw));
    } else {
        double raw = 0;
        ffi_call(&cif, FFI_FN(address), &raw, values);
        result.real = raw;
    }
    return true;
}

}  // namespace platform
