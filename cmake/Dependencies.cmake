# Looking up what the build needs from the system. Each lookup names the Debian package that
# provides the missing piece, so that a failed configure says what to install instead of only
# "A required package was not found".

set(VORBEL_INSTALL_HINT "or run scripts/install-dependencies.sh as root, which installs everything")

function(vorbel_missing what debian_package)
    message(FATAL_ERROR "${what} is missing: install the Debian package ${debian_package} "
                        "(apt-get install ${debian_package}), ${VORBEL_INSTALL_HINT}")
endfunction()

# vorbel_require_module(PREFIX MODULE DEBIAN_PACKAGE [GLOBAL]): pkg_check_modules for one module,
# with an imported target PkgConfig::PREFIX, GLOBAL where other folders link it too.
macro(vorbel_require_module prefix module debian_package)
    if(NOT PKG_CONFIG_FOUND)
        find_package(PkgConfig QUIET)
        if(NOT PKG_CONFIG_FOUND)
            vorbel_missing("pkg-config" pkg-config)
        endif()
    endif()
    pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${ARGN} ${module})
    if(NOT ${prefix}_FOUND)
        vorbel_missing("The pkg-config module ${module}" ${debian_package})
    endif()
endmacro()

# vorbel_require_package(NAME DEBIAN_PACKAGE): find_package in config or module mode.
macro(vorbel_require_package name debian_package)
    find_package(${name} QUIET)
    if(NOT ${name}_FOUND)
        vorbel_missing("The CMake package ${name}" ${debian_package})
    endif()
endmacro()

# vorbel_require_program(VARIABLE PROGRAM DEBIAN_PACKAGE): the program from /usr/bin, where
# Debian installs it.
function(vorbel_require_program variable program debian_package)
    find_program(${variable} NAMES ${program} PATHS /usr/bin NO_DEFAULT_PATH)
    if(NOT ${variable})
        vorbel_missing("The program ${program}" ${debian_package})
    endif()
endfunction()

# vorbel_require_directory(DIRECTORY DEBIAN_PACKAGE): sources or files a package lays down.
function(vorbel_require_directory directory debian_package)
    if(NOT IS_DIRECTORY ${directory})
        vorbel_missing("${directory}" ${debian_package})
    endif()
endfunction()
