if(VORBEL_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(VORBEL_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    # Programs get the runtime without its C++ part, whose operator new and delete could not be
    # replaced, so that the programs that count heap operations link too; the runtime still
    # sees every allocation through malloc. Libraries use the runtime of the program.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.tsan-x86_64.a
                    OUTPUT_VARIABLE tsan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    add_link_options(-fsanitize=thread -fno-sanitize-link-runtime)
    string(APPEND CMAKE_EXE_LINKER_FLAGS " -Wl,--whole-archive ${tsan_runtime} -Wl,--no-whole-archive"
                                         " -Wl,--dynamic-list=${tsan_runtime}.syms")
    string(APPEND CMAKE_CXX_STANDARD_LIBRARIES " -lpthread -lrt -lm -ldl")
elseif(NOT VORBEL_SANITIZE STREQUAL "")
    message(FATAL_ERROR "VORBEL_SANITIZE must be address, thread or empty")
endif()

if(NOT VORBEL_SANITIZE STREQUAL "" AND NOT WIN32)
    # A loaded library stays mapped until the process ends. Unloading it would take the globals
    # of the system libraries that it pulled in (the MIDI services' caches) out of the leak
    # checker's sight, so that it reports them as leaks, and would leave reports made at exit
    # without the names of its functions.
    string(APPEND CMAKE_MODULE_LINKER_FLAGS " -Wl,-z,nodelete")
endif()

# The fuzz targets as libFuzzer programs: everything is built with the coverage that guides the
# fuzzer, and the targets link libFuzzer's main. Without this, they are built with a main that
# runs them on files, so that their seeds and regression inputs run with every compiler.
option(VORBEL_FUZZ "Build the fuzz targets with libFuzzer (clang, with VORBEL_SANITIZE=address)" OFF)
if(VORBEL_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT VORBEL_SANITIZE STREQUAL "address")
        message(FATAL_ERROR "VORBEL_FUZZ needs clang and VORBEL_SANITIZE=address")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
