vorbel_unit_test(parameter_tests vorbel_plugin
    ${CMAKE_CURRENT_LIST_DIR}/test_parameter_devices.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_parameter_stored_values.cpp)
# The device tests drive the effect through its record, with the host that records every callback.
target_link_libraries(parameter_tests PRIVATE vorbel_plugin_host)
vorbel_discover_tests(parameter_tests)

vorbel_unit_test(table_round_trip_tests vorbel_converter
    ${CMAKE_CURRENT_LIST_DIR}/test_table_round_trip.cpp)
vorbel_discover_tests(table_round_trip_tests)
