# MIDI control input through host event lists and the hardware input, on the fake MIDI platform,
# driven by the recording host.
vorbel_unit_test(control_input_tests vorbel_plugin
    ${CMAKE_CURRENT_LIST_DIR}/test_control_input_table.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_control_input_edges.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_control_input_devices.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_control_input_burst.cpp)
target_link_libraries(control_input_tests PRIVATE vorbel_plugin_host)

# Threads at full speed: an audio thread, a host thread and the input thread with a million
# messages. Under ThreadSanitizer a reported race fails the test with its own exit code.
vorbel_unit_test(control_input_stress_tests vorbel_plugin
    ${CMAKE_CURRENT_LIST_DIR}/test_control_input_stress.cpp)
target_link_libraries(control_input_stress_tests PRIVATE vorbel_plugin_host)
vorbel_discover_tests(control_input_tests
    PROPERTIES ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1 exitcode=66")
vorbel_discover_tests(control_input_stress_tests
    PROPERTIES ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1 exitcode=66" TIMEOUT 600
               LABELS concurrency)
