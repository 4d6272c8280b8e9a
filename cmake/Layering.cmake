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

# The headers that every layer shares: relaxed atomics, and the messages that engines make.
add_library(vorbel_relaxed INTERFACE)
set(relaxed_root ${CMAKE_BINARY_DIR}/include/relaxed)
file(MAKE_DIRECTORY ${relaxed_root})
foreach(shared relaxed.h message_sink.h)
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${shared} ${relaxed_root}/${shared} SYMBOLIC)
endforeach()
target_include_directories(vorbel_relaxed INTERFACE ${relaxed_root})
