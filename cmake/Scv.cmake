# scv_publish(TARGET SCOPE FOLDER): TARGET publishes FOLDER (Src/Mensor/File, audio, tests/support) under the
# spelling that includes use ("Mensor/File/X.h", "audio/X.h", "support/X.h") and nothing else: its include
# root in the build tree holds a link to that one folder. A target sees its own folder and those of the targets
# it links, so that an include of a higher layer does not compile.
function(scv_publish target scope folder)
    string(REGEX REPLACE "^(Src|tests)/" "" spelled ${folder})
    set(root ${CMAKE_BINARY_DIR}/include/${target})
    get_filename_component(parent ${root}/${spelled} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${spelled} SYMBOLIC)
    target_include_directories(${target} ${scope} ${root})
endfunction()

# scv_batch(TARGET): the sources of TARGET are compiled in batches of CMAKE_UNITY_BUILD_BATCH_SIZE files (one
# compiler run reads the common headers once), unless the build is made with SCV_UNITY_BUILD=OFF. Names in the
# anonymous namespaces of the files must then differ. The batches are made once the whole tree is read, so that
# sources added to the target later are batched too.
function(scv_batch target)
    if(SCV_UNITY_BUILD)
        # A class of a batched file that holds a type of that file's anonymous namespace is no fault.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
        # A deferred call reads its arguments when it runs: the target's name is written into it now.
        cmake_language(EVAL CODE
                       "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL scv_make_batches [[${target}]])")
    endif()
endfunction()

# scv_make_batches(TARGET): each batch is a file of the build tree that includes its sources by their paths relative
# to it, so that a batch reads the same in every clone of the project and the compiler cache serves it in all of
# them. A source of its own compile settings, a generated source and one kept out (SKIP_UNITY_BUILD_INCLUSION) is
# compiled alone.
function(scv_make_batches target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(folder ${binary_dir}/${target}.batches)
    set(kept)
    set(batched)
    foreach(source ${sources})
        if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx)$")
            list(APPEND kept ${source})
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
        set(alone FALSE)
        foreach(property SKIP_UNITY_BUILD_INCLUSION GENERATED COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS
                         INCLUDE_DIRECTORIES)
            get_source_file_property(value ${path} TARGET_DIRECTORY ${target} ${property})
            if(value)
                set(alone TRUE)
            endif()
        endforeach()
        if(alone)
            list(APPEND kept ${source})
        else()
            list(APPEND batched ${path})
        endif()
    endforeach()
    set(count 0)
    set(batch_sources)
    while(batched)
        set(content "// The sources of ${target} compiled in one batch (cmake/Scv.cmake, scv_batch).\n")
        foreach(i RANGE 1 ${CMAKE_UNITY_BUILD_BATCH_SIZE})
            if(NOT batched)
                break()
            endif()
            list(POP_FRONT batched path)
            file(RELATIVE_PATH relative ${folder} ${path})
            string(APPEND content "#include \"${relative}\"\n")
        endforeach()
        set(batch ${folder}/batch_${count}.cpp)
        file(CONFIGURE OUTPUT ${batch} CONTENT "${content}")
        list(APPEND batch_sources ${batch})
        math(EXPR count "${count} + 1")
    endwhile()
    set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batch_sources})
endfunction()

# scv_sort_by_name(LIST): the paths of LIST in the order of their file names, so that a folder split into rooms
# is compiled in the same batches as before.
function(scv_sort_by_name list)
    set(keyed)
    foreach(path ${${list}})
        get_filename_component(name ${path} NAME)
        list(APPEND keyed "${name}|${path}")
    endforeach()
    list(SORT keyed)
    list(TRANSFORM keyed REPLACE "^[^|]*[|]" "")
    set(${list} ${keyed} PARENT_SCOPE)
endfunction()

# scv_library(NAME FOLDER [STATIC|OBJECT|SHARED] [ROOMS ROOM ...] DEPS ...): a library of every source file of
# FOLDER and of its ROOMS (the sub-folders that split one layer by concern; other sub-folders are libraries of their
# own), so that new files need no edit here, compiled in batches. A folder of headers only is an interface library
# that publishes them.
function(scv_library name folder)
    cmake_parse_arguments(ARG "OBJECT;SHARED" "" "DEPS;ROOMS" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    foreach(room ${ARG_ROOMS})
        file(GLOB room_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/${room}/*.cpp)
        list(APPEND srcs ${room_srcs})
    endforeach()
    if(ARG_ROOMS)
        # Batched as the folder was before its rooms: sources in the order of their names.
        scv_sort_by_name(srcs)
    endif()
    if(NOT srcs)
        add_library(${name} INTERFACE)
        scv_publish(${name} INTERFACE ${folder})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    if(ARG_OBJECT)
        add_library(${name} OBJECT ${srcs})
    elseif(ARG_SHARED)
        add_library(${name} SHARED ${srcs})
    else()
        add_library(${name} STATIC ${srcs})
    endif()
    scv_publish(${name} PUBLIC ${folder})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    scv_batch(${name})
endfunction()

# scv_subsystem_stand_ins(): the neutral answers of the subsystems a test or fuzzing program does not link
# (tests/support/Mensor/File/SubsystemStandIns.h) and the dump of a document's records (RecordDump.h), for the tests
# and for the fuzzing harnesses, which build alone.
function(scv_subsystem_stand_ins)
    if(TARGET scv_subsystem_stand_ins)
        return()
    endif()
    add_library(scv_subsystem_stand_ins STATIC ${CMAKE_SOURCE_DIR}/tests/support/Mensor/File/SubsystemStandIns.cpp
                                               ${CMAKE_SOURCE_DIR}/tests/support/Mensor/File/RecordDump.cpp)
    scv_publish(scv_subsystem_stand_ins PUBLIC tests/support/Mensor/File)
    target_link_libraries(scv_subsystem_stand_ins PUBLIC mensor_file)
endfunction()

# scv_recording_ui(): the tests' recording user-interface service (tests/support/RecordingUiService.h), for the
# tests and for the fuzzing harnesses, which build alone. No library of the program links it.
function(scv_recording_ui)
    if(TARGET scv_recording_ui)
        return()
    endif()
    add_library(scv_recording_ui STATIC ${CMAKE_SOURCE_DIR}/tests/support/RecordingUiService.cpp)
    scv_publish(scv_recording_ui PUBLIC tests/support)
    target_link_libraries(scv_recording_ui PUBLIC platform_win32)
endfunction()

# scv_precompile_standard_headers(FOLDER ...): the libraries defined under the FOLDERs compile over one precompiled
# header of the standard library's most used headers, made once, when their sources are compiled in batches. A
# library of its own compile options (another optimisation, a hidden visibility, a target flag) keeps its own
# headers: a precompiled header serves only code compiled as it was.
function(scv_precompile_standard_headers)
    if(NOT SCV_UNITY_BUILD)
        return()
    endif()
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/scv_std_pch.cpp CONTENT "// The precompiled standard headers.\n")
    add_library(scv_std_pch STATIC ${CMAKE_BINARY_DIR}/scv_std_pch.cpp)
    set(headers algorithm array atomic cmath cstdint cstdio cstdlib cstring functional map memory mutex optional
                set string string_view tuple unordered_map utility vector)
    list(TRANSFORM headers REPLACE "(.+)" "$<$<COMPILE_LANGUAGE:CXX>:<\\1>>")
    target_precompile_headers(scv_std_pch PRIVATE ${headers})
    get_target_property(common_options scv_std_pch COMPILE_OPTIONS)
    set(folders ${ARGN})
    while(folders)
        list(POP_FRONT folders folder)
        get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${subfolders})
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target ${targets})
            get_target_property(type ${target} TYPE)
            if(NOT type MATCHES "^(STATIC|OBJECT|SHARED|MODULE)_LIBRARY$" OR target STREQUAL scv_std_pch)
                continue()
            endif()
            get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
            get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
            get_target_property(options ${target} COMPILE_OPTIONS)
            if(NOT options)
                set(options "")
            endif()
            list(REMOVE_ITEM options ${common_options})
            list(FILTER options EXCLUDE REGEX "^-W")
            if(visibility OR NOT pic OR options)
                continue()
            endif()
            target_precompile_headers(${target} REUSE_FROM scv_std_pch)
        endforeach()
    endwhile()
endfunction()

# scv_test_code(TARGET): test programs compile as position-independent code (-fPIC, not -fPIE): Qt asks it of
# the programs that link it, and a precompiled header serves only code compiled with the same setting.
function(scv_test_code target)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${target} PRIVATE -fPIC)
endfunction()

# One precompiled header of GoogleTest that every test binary reuses; it is made by a program of its own.
function(scv_test_precompiled_header)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/scv_test_pch.cpp CONTENT "int main() { return 0; }\n")
    add_executable(scv_test_pch ${CMAKE_BINARY_DIR}/scv_test_pch.cpp)
    target_link_libraries(scv_test_pch PRIVATE GTest::gtest)
    target_precompile_headers(scv_test_pch PRIVATE <gtest/gtest.h>)
    scv_test_code(scv_test_pch)
endfunction()

# scv_test_folder(FOLDER [THREADED] [CASES_APART] [AS NAME FILES ...] [ROOMS ROOM ...] DEPS ...): one GoogleTest
# binary of every .cpp in tests/FOLDER and in its ROOMS (the sub-folders of the tests of one library's rooms),
# compiled in batches. Each of its test suites is a test of CTest named FOLDER/Suite, whose cases run in one process;
# CASES_APART: each case a test named FOLDER/Suite.Case, in a process of its own.
# THREADED: the cases that the ThreadSanitizer build runs. AS: a second binary of the folder, named NAME, of the
# FILES given only. ASAN_OPTIONS: the AddressSanitizer's options of its cases in place of the test build's.
function(scv_test_folder folder)
    cmake_parse_arguments(ARG "THREADED;CASES_APART" "AS;ASAN_OPTIONS" "FILES;DEPS;ROOMS" ${ARGN})
    if(ARG_AS)
        list(TRANSFORM ARG_FILES PREPEND ${CMAKE_SOURCE_DIR}/tests/${folder}/ OUTPUT_VARIABLE srcs)
        set(folder ${ARG_AS})
    else()
        file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
        foreach(room ${ARG_ROOMS})
            file(GLOB room_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/${room}/*.cpp)
            list(APPEND srcs ${room_srcs})
        endforeach()
        if(ARG_ROOMS)
            scv_sort_by_name(srcs)
        endif()
    endif()
    if(NOT srcs)
        return()
    endif()
    string(REPLACE "/" "_" name "test_${folder}")
    add_executable(${name} ${srcs})
    # The scan of LV2 bundles starts the reader program found beside the running one.
    add_dependencies(${name} scorvo-lv2-reader)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} scv_test_support GTest::gtest_main GTest::gmock)
    if(SCV_TSAN)
        target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/tsan/DefaultSuppressions.cpp)
    endif()
    # The tests in rooms name the helpers of their folder by name.
    if(ARG_ROOMS)
        target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/${folder})
    endif()
    target_precompile_headers(${name} REUSE_FROM scv_test_pch)
    scv_test_code(${name})
    # Every suite runs in a process of its own: a program that is not position independent starts without
    # relocating the sanitizers' data first, in half the time.
    target_link_options(${name} PRIVATE -no-pie)
    scv_batch(${name})
    # One variable per property: a list would not pass through the discovery intact.
    set(properties ENVIRONMENT LC_ALL=C.UTF-8
                   ENVIRONMENT_MODIFICATION SCV_TEST_FIXTURES=set:${CMAKE_SOURCE_DIR}/tests/fixtures)
    # The program's own defaults set the locale again (TestProcessDefaults.cpp).
    if(ARG_ASAN_OPTIONS)
        set(properties ENVIRONMENT ASAN_OPTIONS=${ARG_ASAN_OPTIONS}
                       ENVIRONMENT_MODIFICATION SCV_TEST_FIXTURES=set:${CMAKE_SOURCE_DIR}/tests/fixtures)
    endif()
    if(ARG_THREADED)
        list(APPEND properties LABELS threaded)
        if(NOT TARGET scv_threaded_tests)
            add_custom_target(scv_threaded_tests)
        endif()
        add_dependencies(scv_threaded_tests ${name})
    endif()
    # The resource library is loaded by name from the folder of the test binary.
    if(TARGET LYRETTERES)
        add_dependencies(${name} LYRETTERES)
    endif()
    # Listing the cases runs the binary, sanitizers and all, right after it is linked; CTest takes the tests of the
    # list (cmake/ScvTestList.cmake).
    set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
    add_custom_command(TARGET ${name} POST_BUILD
        BYPRODUCTS ${tests_file}
        COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:${name}> -D TEST_WORKING_DIR=${CMAKE_BINARY_DIR}
                -D TEST_PREFIX=${folder}/ -D "TEST_PROPERTIES=${properties}" -D CASES_APART=${ARG_CASES_APART}
                -D CTEST_FILE=${tests_file} -P ${CMAKE_SOURCE_DIR}/cmake/ScvTestList.cmake
        VERBATIM)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
    file(WRITE ${include_file} "if(EXISTS \"${tests_file}\")\n  include(\"${tests_file}\")\nelse()\n"
                               "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# scv_bench(NAME SOURCE DEPS ...): one Google Benchmark program.
function(scv_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(bench_${name} ${ARG_SOURCES})
    target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
    set_property(GLOBAL APPEND PROPERTY SCV_BENCH_TARGETS bench_${name})
endfunction()

# scv_versioned_library_name(VAR PATH): the name a library loaded at run time goes by ("libname.so.N"), from the
# file the link name PATH stands for.
function(scv_versioned_library_name var path)
    get_filename_component(real "${path}" REALPATH)
    get_filename_component(real "${real}" NAME)
    string(REGEX MATCH "^lib[^.]+\\.so\\.[0-9]+" name "${real}")
    if(NOT name)
        message(FATAL_ERROR "no versioned library name in ${real}")
    endif()
    set(${var} "${name}" PARENT_SCOPE)
endfunction()
