# Each folder of src/ is one library. Its headers are reached as "<folder>/<file>.h" through an
# include root that holds that folder alone, so a file sees the headers of the libraries its
# library links and no others: an include against the direction of the layers fails to compile.
function(vorbel_include_root target folder)
    set(root ${CMAKE_BINARY_DIR}/include/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# vorbel_library(TARGET FOLDER SOURCES...)
function(vorbel_library target folder)
    add_library(${target} STATIC ${ARGN})
    vorbel_include_root(${target} ${folder})
    vorbel_warnings(${target})
endfunction()

# The one header that every layer shares.
add_library(vorbel_relaxed INTERFACE)
set(relaxed_root ${CMAKE_BINARY_DIR}/include/relaxed)
file(MAKE_DIRECTORY ${relaxed_root})
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/relaxed.h ${relaxed_root}/relaxed.h SYMBOLIC)
target_include_directories(vorbel_relaxed INTERFACE ${relaxed_root})

# The messages engines make and where they go, shared by the engines, the core and the bindings.
add_library(vorbel_message_sink INTERFACE)
set(message_sink_root ${CMAKE_BINARY_DIR}/include/message_sink)
file(MAKE_DIRECTORY ${message_sink_root})
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/message_sink.h ${message_sink_root}/message_sink.h SYMBOLIC)
target_include_directories(vorbel_message_sink INTERFACE ${message_sink_root})
