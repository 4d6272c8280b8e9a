/*
 * Answers the host's questions about the plug-in: its names, output pin, version and capabilities.
 * The names are constants copied with a limit that leaves room for the terminator, while the
 * version is computed from the current local date on each call. Nothing here changes the plug-in's
 * state.
 */
#include "parameters/copy_text.h"
#include "plugin/uPlugin.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr const char* kEffectName = "vorbel ^11-17-2003";
constexpr const char* kVendorName = "Pemsik";

constexpr std::array<const char*, 4> kCapabilities = {
    "receiveVstEvents",
    "receiveVstMidiEvent",
    "sendVstEvents",
    "sendVstMidiEvent",
};

// Host buffers for these texts hold 64 characters.
constexpr int32_t kIdentityTextLimit = 63;

std::tm localDate() {
    const std::time_t now = std::time(nullptr);
    std::tm date{};
#if defined(_WIN32)
    localtime_s(&date, &now);
#else
    localtime_r(&now, &date);
#endif
    return date;
}

} // namespace

uint32_t packDosDate(int year, int month, int day) {
    // The year has seven bits, counted from 1980, so 1980 + 127 = 2107 is the last that fits;
    // years outside give 0.
    if (year < 1980 || year > 2107) {
        return 0;
    }
    return static_cast<uint32_t>(year - 1980) << 25 | static_cast<uint32_t>(month) << 21 |
           static_cast<uint32_t>(day) << 16;
}

float APlugin::getVu() {
    return 0.0f;
}

bool APlugin::getOutputProperties(int32_t index, vst::VstPinProperties* properties) {
    if (index != 0) {
        return false;
    }
    std::snprintf(properties->label, sizeof properties->label, "vRbl %d", index + 1);
    properties->flags = vst::kVstPinIsActive | vst::kVstPinIsStereo;
    return true;
}

bool APlugin::getEffectName(char* name) {
    copyText(name, kEffectName, kIdentityTextLimit);
    return true;
}

bool APlugin::getVendorString(char* text) {
    copyText(text, kVendorName, kIdentityTextLimit);
    return true;
}

bool APlugin::getProductString(char* text) {
    copyText(text, kEffectName, kIdentityTextLimit);
    return true;
}

uint32_t APlugin::getVendorVersion() {
    const std::tm date = localDate();
    // std::tm counts years from 1900 and months from 0.
    return packDosDate(date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
}

int32_t APlugin::canDo(char* text) {
    for (const char* capability : kCapabilities) {
        if (std::strcmp(text, capability) == 0) {
            return 1;
        }
    }
    // In VST 2.x, -1 is a definite no; 0 would mean "don't know".
    return -1;
}
