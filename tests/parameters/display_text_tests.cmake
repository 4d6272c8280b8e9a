vorbel_unit_test(display_text_tests vorbel_parameters
    ${CMAKE_CURRENT_LIST_DIR}/test_number_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_controller_names.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_decimal_separator.cpp)

vorbel_discover_tests(display_text_tests)

vorbel_unit_test(display_tests vorbel_plugin ${CMAKE_CURRENT_LIST_DIR}/test_display_table.cpp)
vorbel_discover_tests(display_tests)
