#include "platform/Dll.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <ffi.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace platform {

namespace {

bool Read_At(int fd, void* out, size_t bytes, uint64_t offset)
{
    auto* at = static_cast<char*>(out);
    while (bytes > 0) {
        const ssize_t got = pread(fd, at, bytes, off_t(offset));
        if (got <= 0)
            return false;
        at += got;
        bytes -= size_t(got);
        offset += uint64_t(got);
    }
    return true;
}

// Whether [offset, offset + bytes) lies inside a file of `size` bytes.
bool Range_Inside(uint64_t offset, uint64_t bytes, uint64_t size) { return offset <= size && bytes <= size - offset; }

// The machine number in the ELF header of this build's own objects; EM_NONE where none is
// listed here, and then the machine is left to the loader.
constexpr uint16_t kElfThisMachine =
#if defined(__x86_64__)
    EM_X86_64;
#elif defined(__i386__)
    EM_386;
#elif defined(__aarch64__)
    EM_AARCH64;
#elif defined(__arm__)
    EM_ARM;
#elif defined(__riscv)
    EM_RISCV;
#elif defined(__powerpc64__)
    EM_PPC64;
#elif defined(__powerpc__)
    EM_PPC;
#elif defined(__s390x__)
    EM_S390;
#elif defined(__loongarch__)
    EM_LOONGARCH;
#else
    EM_NONE;
#endif

// The loader maps a library's segments straight from the file, and touching a page past
// the file's end raises a bus error in the middle of loading. So before a file is handed
// to it, it must hold a whole shared object of this machine: its header, its program
// headers and every segment's bytes inside the file. `readAt(out, bytes, offset)` reads
// from the file of `size` bytes, false when it cannot.
template <class TReadAt>
bool SharedObject_Check(uint64_t size, const TReadAt& readAt, const std::string& name, std::string& error)
{
    const SharedObjectKind ours = SharedObject_ThisMachine();
    ElfW(Ehdr) header{};
    if (!readAt(&header, sizeof header, 0) || header.e_ident[EI_MAG0] != ELFMAG0 ||
        header.e_ident[EI_MAG1] != ELFMAG1 || header.e_ident[EI_MAG2] != ELFMAG2 ||
        header.e_ident[EI_MAG3] != ELFMAG3) {
        error = name + " is not a shared object";
        return false;
    }
    if (header.e_ident[EI_CLASS] != ours.elfClass || header.e_ident[EI_DATA] != ours.byteOrder ||
        header.e_type != ET_DYN || (ours.machine != EM_NONE && header.e_machine != ours.machine)) {
        error = name + " is not a shared object for this machine";
        return false;
    }
    const uint64_t table = uint64_t(header.e_phnum) * sizeof(ElfW(Phdr));
    bool whole =
        header.e_phentsize == sizeof(ElfW(Phdr)) && header.e_phnum > 0 && Range_Inside(header.e_phoff, table, size);
    std::vector<ElfW(Phdr)> segments;
    if (whole) {
        segments.resize(header.e_phnum);
        whole = readAt(segments.data(), table, header.e_phoff);
    }
    // A segment with no bytes in the file (all zeroes in memory) is not read from it.
    for (const ElfW(Phdr)& s : segments)
        whole = whole && (s.p_filesz == 0 || Range_Inside(s.p_offset, s.p_filesz, size));
    if (!whole)
        error = name + " is not a whole shared object";
    return whole;
}

bool SharedObject_IsWholeFile(const std::string& path, std::string& error)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot open " + path;
        return false;
    }
    bool whole = false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + " is not a regular file";
    } else {
        const auto readAt = [fd](void* out, size_t bytes, uint64_t offset) { return Read_At(fd, out, bytes, offset); };
        whole = SharedObject_Check(uint64_t(st.st_size), readAt, path, error);
    }
    close(fd);
    return whole;
}

}  // namespace

SharedObjectKind SharedObject_ThisMachine()
{
    SharedObjectKind kind;
    kind.elfClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
    kind.byteOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
    kind.machine = kElfThisMachine;
    return kind;
}

bool SharedObject_IsWhole(const uint8_t* data, size_t size, const std::string& name, std::string& error)
{
    const auto readAt = [data, size](void* out, size_t bytes, uint64_t offset) {
        if (!Range_Inside(offset, bytes, size))
            return false;
        if (bytes > 0)
            std::memcpy(out, data + offset, bytes);
        return true;
    };
    return SharedObject_Check(size, readAt, name, error);
}

void* Library_Open(const std::string& path, std::string& error)
{
    if (!SharedObject_IsWholeFile(path, error))
        return nullptr;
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
