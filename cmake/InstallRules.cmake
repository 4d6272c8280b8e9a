# Two ways to install, from the same rules:
#
# - A whole install (`cmake --install build/linux --prefix /usr/local`, and the Debian package,
#   whose prefix is /usr) lays every build out below the prefix where hosts look on Linux:
#   lib/vst/ for VST 2.x, lib/lv2/ for LV2 bundles, lib/vst3/ for VST 3 bundles, with the tools
#   in bin/, their presets and manual pages in share/.
# - One format's component (`--component vst`, `lv2`, `vst3`) puts only that plug-in straight
#   into the folder that the prefix names, which is how hosts' own folders are laid out:
#   `--component lv2 --prefix ~/.lv2` gives ~/.lv2/vorbel.lv2/. These rules are left out of the
#   whole install.
#
# A plug-in is one call: vorbel_install_plugin(vst TARGET vorbel) for a single library,
# vorbel_install_plugin(lv2 TARGET module BUNDLE vorbel.lv2 FILES ...) for a bundle folder, where
# BINARY_FOLDER names the library's folder inside the bundle (a VST 3 bundle's
# Contents/x86_64-linux). A second device calls it once more for each of its formats. These rules
# come before the folders that build the plug-ins, whose bundle functions call them;
# cmake/Install.cmake installs the rest.
#
# `cmake --build build/linux --target vorbel_installable` builds everything that an install
# copies, and nothing else.

include(GNUInstallDirs)
add_custom_target(vorbel_installable)

# Where a whole install puts each format, below the prefix. Windows has no such convention: there
# the whole install puts the plug-ins into the prefix itself, which is then the VST folder.
if(WIN32)
    set(vorbel_format_folder_vst .)
    set(vorbel_format_folder_vst3 .)
else()
    set(vorbel_format_folder_vst lib/vst)
    set(vorbel_format_folder_lv2 lib/lv2)
    set(vorbel_format_folder_vst3 lib/vst3)
endif()

# A destination below ROOT; ROOT "." is the prefix itself.
function(vorbel_destination variable root)
    string(JOIN / path ${root} ${ARGN})
    string(REGEX REPLACE "^\\./" "" path "${path}")
    set(${variable} ${path} PARENT_SCOPE)
endfunction()

function(vorbel_install_plugin format)
    cmake_parse_arguments(PARSE_ARGV 1 plugin "" "TARGET;BUNDLE;BINARY_FOLDER" "FILES")
    add_dependencies(vorbel_installable ${plugin_TARGET})
    foreach(layout whole folder)
        if(layout STREQUAL whole)
            set(root ${vorbel_format_folder_${format}})
            set(where COMPONENT ${format}-in-prefix)
        else()
            set(root .)
            set(where COMPONENT ${format} EXCLUDE_FROM_ALL)
        endif()
        vorbel_destination(library_destination ${root} ${plugin_BUNDLE} ${plugin_BINARY_FOLDER})
        # The component goes with each kind of file: a Linux module is a LIBRARY, a DLL a RUNTIME.
        install(TARGETS ${plugin_TARGET}
                LIBRARY DESTINATION ${library_destination} ${where}
                RUNTIME DESTINATION ${library_destination} ${where})
        if(plugin_FILES)
            vorbel_destination(bundle_destination ${root} ${plugin_BUNDLE})
            install(FILES ${plugin_FILES} DESTINATION ${bundle_destination} ${where})
        endif()
    endforeach()
endfunction()
