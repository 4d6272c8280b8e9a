# The rules: cmake/InstallRules.cmake. The LV2 and VST 3 bundles install themselves where they are
# made (vorbel_lv2_bundle, vorbel_vst3_bundle).
vorbel_install_plugin(vst TARGET vorbel)
vorbel_install_plugin(vst TARGET vorbel-trigger)

install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documents)
if(WIN32)
    # The Windows zip's top folder (cmake/WindowsZip.cmake).
    install(FILES README.md LICENSE cmake/windows/INSTALL.txt DESTINATION .
            COMPONENT zip-documents EXCLUDE_FROM_ALL)
endif()

include(cmake/Package.cmake)
