# The tools in the whole install, with manual pages made from their own --help, and the Debian
# package that CPack makes from the whole install: `cmake --build build/linux --target package`.

if(TARGET vorbel-render AND TARGET vorbel-info)
    install(TARGETS vorbel-info RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
    add_dependencies(vorbel_installable vorbel-render vorbel-info vorbel_preset_files)
    # Manual pages are made by running the tools, which a cross build or a sanitizer build does
    # not install.
    if(NOT CMAKE_CROSSCOMPILING AND VORBEL_SANITIZE STREQUAL "")
        vorbel_require_program(HELP2MAN help2man help2man)
        set(manual_pages "")
        foreach(tool_and_summary
                "vorbel-render|convert audio files into MIDI files through the vorbel plug-in"
                "vorbel-info|show what a host sees of a VST 2.x plug-in library")
            string(REPLACE "|" ";" tool_and_summary "${tool_and_summary}")
            list(GET tool_and_summary 0 tool)
            list(GET tool_and_summary 1 summary)
            set(page ${CMAKE_BINARY_DIR}/man/man1/${tool}.1)
            add_custom_command(OUTPUT ${page}.gz
                COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man/man1
                COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section 1
                        --name ${summary} --output ${page} $<TARGET_FILE:${tool}>
                COMMAND gzip -9nf ${page}
                DEPENDS ${tool}
                COMMENT "Writing the manual page of ${tool}"
                VERBATIM)
            list(APPEND manual_pages ${page}.gz)
        endforeach()
        add_custom_target(vorbel_manual_pages ALL DEPENDS ${manual_pages})
        add_dependencies(vorbel_installable vorbel_manual_pages)
        install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
    endif()
endif()

# Debian's copyright file, in the machine-readable format, beside the licence text.
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${CMAKE_BINARY_DIR}/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT documents)

set(CPACK_PACKAGE_NAME vorbel)
set(CPACK_PACKAGE_VENDOR "the vorbel authors")
set(CPACK_PACKAGE_CONTACT "vorbel developers <vorbel@vorbel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "audio to MIDI converter: VST 2.x and LV2 plug-in, file converter")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "vorbel follows the level of an audio input and turns it into MIDI messages: a controller, "
    "program changes, channel pressure, the pitch wheel or notes through a scale mask.\n"
    "This package has the VST 2.x plug-in (/usr/lib/vst), the LV2 plug-in (/usr/lib/lv2) and "
    "vorbel-render, which converts audio files into Standard MIDI Files through the same plug-in.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    # One package a release, built on it: its dependencies are that release's libraries.
    set(release 1)
    if(EXISTS /etc/os-release)
        file(STRINGS /etc/os-release os_release)
        if(os_release MATCHES "(^|;)ID=debian(;|$)" AND os_release MATCHES "VERSION_ID=\"?([0-9]+)")
            set(release 1~deb${CMAKE_MATCH_1})
        endif()
    endif()
    set(CPACK_DEBIAN_PACKAGE_RELEASE ${release})
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION sound)
    # dpkg-shlibdeps works the dependencies out from the libraries the programs and plug-ins link.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jalv, lilv-utils")
endif()

include(CPack)
