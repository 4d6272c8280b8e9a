/*
 * Loads a DLL and finds its entry point, with the system's error text as the reason when loading
 * fails. The PluginLibrary owns the module, and entry() must not be called once it is destroyed.
 */
#include "loader/plugin_library.h"

#include <windows.h>

#include <cstring>

namespace vorbel {

namespace {

std::string lastErrorText() {
    char text[256] = {};
    // Taken before any other system call, which could overwrite the code.
    DWORD code = GetLastError();
    // The inserts are ignored because there are no arguments to fill placeholders such as %1. When
    // no text is found, the number is reported instead, as in "cannot be loaded (error 126)".
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                       text, sizeof text, nullptr) == 0) {
        return "cannot be loaded (error " + std::to_string(code) + ")";
    }
    std::string message = text;
    // System messages end in a line break, which would split the tool's one-line error.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    return message;
}

} // namespace

std::unique_ptr<PluginLibrary> PluginLibrary::open(const std::string& path, std::string& error) {
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        error = lastErrorText();
        return nullptr;
    }
    FARPROC symbol = GetProcAddress(module, "VSTPluginMain");
    if (symbol == nullptr) {
        symbol = GetProcAddress(module, "main");
    }
    if (symbol == nullptr) {
        FreeLibrary(module);
        error = "exports no VST entry point (VSTPluginMain or main)";
        return nullptr;
    }
    // GetProcAddress hands every export out under one generic function type.
    PluginEntry entry = nullptr;
    static_assert(sizeof entry == sizeof symbol);
    std::memcpy(&entry, &symbol, sizeof entry);
    return std::unique_ptr<PluginLibrary>(new PluginLibrary(module, entry));
}

PluginLibrary::~PluginLibrary() {
    FreeLibrary(static_cast<HMODULE>(handle_));
}

} // namespace vorbel
