# Steinberg's VST 3 interface headers, from whichever Debian package lays them down: Debian 13's
# libvst3sdk-dev under /usr/include/vst3sdk, or Debian 12's juce-modules-source-data inside
# JUCE's modules. Only the interfaces (pluginterfaces) are used, with the sources beside them
# that define their identifiers; the SDK's helper classes differ between the two releases, and
# the plug-in's classes are the project's own. VORBEL_VST3_INTERFACES names another root, one
# that holds pluginterfaces/.

set(vorbel_vst3_roots
    /usr/include/vst3sdk
    /usr/share/juce/modules/juce_audio_processors/format_types/VST3_SDK)
if(NOT VORBEL_VST3_INTERFACES)
    foreach(root IN LISTS vorbel_vst3_roots)
        if(EXISTS ${root}/pluginterfaces/base/funknown.h
           AND EXISTS ${root}/pluginterfaces/base/funknown.cpp
           AND EXISTS ${root}/pluginterfaces/vst/ivstaudioprocessor.h)
            set(VORBEL_VST3_INTERFACES ${root})
            break()
        endif()
    endforeach()
endif()
set(VORBEL_VST3_INTERFACES ${VORBEL_VST3_INTERFACES}
    CACHE PATH "The folder that holds VST 3's pluginterfaces/")
if(NOT EXISTS ${VORBEL_VST3_INTERFACES}/pluginterfaces/base/funknown.cpp)
    message(FATAL_ERROR
        "The VST 3 interface headers are missing (no pluginterfaces/ with its sources in "
        "${vorbel_vst3_roots}): install the Debian package libvst3sdk-dev on Debian 13, or "
        "juce-modules-source-data on Debian 12, ${VORBEL_INSTALL_HINT}")
endif()
message(STATUS "VST 3 interfaces: ${VORBEL_VST3_INTERFACES}/pluginterfaces")

# The folder inside a bundle that holds the library for this build's platform.
if(WIN32)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(VORBEL_VST3_ARCHITECTURE x86_64-win)
    else()
        set(VORBEL_VST3_ARCHITECTURE x86-win)
    endif()
else()
    set(VORBEL_VST3_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR}-linux)
endif()
