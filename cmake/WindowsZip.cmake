# A CPack configuration of its own, for the zip of the two Windows build trees: the 32-bit and the
# 64-bit DLL, each in a folder of its own, with the README, the licence and INSTALL.txt, which
# says where they go. scripts/make-windows-zip.sh installs the trees' parts into the staging
# folder STAGING and runs it:
#   VORBEL_ZIP_STAGING=STAGING cpack --config cmake/WindowsZip.cmake -B build
# (CPack's own install of build trees would first build each tree's every target, its tests too.)
get_filename_component(source "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
file(STRINGS "${source}/CMakeLists.txt" project_line REGEX "^project\\(vorbel VERSION ")
string(REGEX MATCH "VERSION ([0-9.]+)" version "${project_line}")
set(CPACK_PACKAGE_NAME vorbel)
set(CPACK_PACKAGE_VERSION ${CMAKE_MATCH_1})
set(CPACK_PACKAGE_FILE_NAME vorbel-${CPACK_PACKAGE_VERSION}-windows)
set(CPACK_PACKAGE_DESCRIPTION
    "vorbel, a VST 2.x effect plug-in that turns audio into MIDI, for 32-bit and 64-bit Windows hosts")
set(CPACK_GENERATOR ZIP)
set(CPACK_INSTALLED_DIRECTORIES "$ENV{VORBEL_ZIP_STAGING};.")
