add_library(vorbel_display_text STATIC)
target_include_directories(vorbel_display_text PUBLIC ${CMAKE_SOURCE_DIR}/src)
vorbel_warnings(vorbel_display_text)
target_sources(vorbel_display_text PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/number_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controller_names.cpp)
if(WIN32)
    target_sources(vorbel_display_text PRIVATE ${CMAKE_CURRENT_LIST_DIR}/decimal_separator_windows.cpp)
else()
    target_sources(vorbel_display_text PRIVATE ${CMAKE_CURRENT_LIST_DIR}/decimal_separator_posix.cpp)
endif()
