# Build rules shared by every target of the suite.

# Where built bundles are staged, laid out like the install folder's resources.
set(KPM_RESOURCES_DIR ${CMAKE_BINARY_DIR}/resources CACHE INTERNAL "Staged module bundles")
set(KPM_INSTALL_RESOURCES resources)
# The factory bank, written at build time from its table (tools/kpm-bankgen).
set(KPM_FACTORY_BANK ${CMAKE_BINARY_DIR}/fxbanks/Factory.kpb)
# Bundles export their two entry points and nothing else, not even the
# standard library templates they instantiate.
set(KPM_MODULE_MAP ${CMAKE_CURRENT_LIST_DIR}/module.map)

add_library(kpm_warnings INTERFACE)
target_compile_options(kpm_warnings INTERFACE -Wall -Wextra)
option(KPM_WERROR "Treat warnings in our own code as errors" OFF)
if(KPM_WERROR)
    target_compile_options(kpm_warnings INTERFACE -Werror)
endif()

add_library(kpm_sanitize INTERFACE)
option(KPM_TSAN "Build with ThreadSanitizer (instead of KPM_SANITIZE)" OFF)
if(KPM_TSAN AND KPM_SANITIZE)
    message(FATAL_ERROR "KPM_TSAN and KPM_SANITIZE exclude each other: configure one tree for each")
endif()
if(KPM_TSAN)
    target_compile_options(kpm_sanitize INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(kpm_sanitize INTERFACE -fsanitize=thread)
endif()
if(KPM_SANITIZE)
    # float-cast-overflow is not part of "undefined": a NaN or a huge value
    # converted to an integer is undefined all the same.
    target_compile_options(kpm_sanitize INTERFACE -fsanitize=address,undefined,float-cast-overflow
                                                  -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(kpm_sanitize INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()

# kpm_add_module(NAME <Type> SOURCES ... [LIBS ...] [TESTS ...])
# Builds "<Type>.kpm": a shared object that exports only the two entry points,
# staged into the build tree's resources folder and installed into the
# install folder's resources folder.
function(kpm_add_module)
    cmake_parse_arguments(M "" "NAME" "SOURCES;LIBS;TESTS" ${ARGN})
    set(target kpm_module_${M_NAME})
    add_library(${target} MODULE ${M_SOURCES} ${KPM_ENTRY_SOURCE})
    target_link_libraries(${target} PRIVATE kpm_framework ${M_LIBS} kpm_warnings kpm_sanitize)
    set_target_properties(${target} PROPERTIES
        PREFIX "" SUFFIX ".kpm" OUTPUT_NAME ${M_NAME}
        LIBRARY_OUTPUT_DIRECTORY ${KPM_RESOURCES_DIR}
        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL
                        -Wl,--version-script=${KPM_MODULE_MAP})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${KPM_MODULE_MAP})
    install(TARGETS ${target} LIBRARY DESTINATION ${KPM_INSTALL_RESOURCES})
    set_property(GLOBAL APPEND PROPERTY KPM_MODULE_TARGETS ${target})
    set_property(GLOBAL APPEND PROPERTY KPM_MODULE_TYPES ${M_NAME})
    if(M_TESTS AND KPM_BUILD_TESTS)
        kpm_add_test(NAME ${M_NAME}Test SOURCES ${M_TESTS} LIBS kpm_module_harness)
        add_dependencies(${M_NAME}Test ${target})
    endif()
endfunction()

# kpm_add_test(NAME <name> SOURCES ... [LIBS ...] [LABELS ...] [LOCKS ...]):
# one GoogleTest program; ctest -L <label> picks the labelled ones (the
# ThreadSanitizer run takes those labelled "tsan"); tests holding the same
# lock never run at the same time (the GUI tests that send input through the
# X server hold "x-input": two at once would get each other's clicks).
function(kpm_add_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;LOCKS" ${ARGN})
    if(NOT KPM_BUILD_TESTS)
        return()
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main kpm_warnings kpm_sanitize)
    target_compile_definitions(${T_NAME} PRIVATE KPM_TEST_RESOURCES_DIR="${KPM_RESOURCES_DIR}")
    set(labels)
    if(T_LABELS)
        set(labels LABELS "${T_LABELS}")
    endif()
    set(locks)
    if(T_LOCKS)
        set(locks RESOURCE_LOCK "${T_LOCKS}")
    endif()
    set(timeout)
    if(T_TIMEOUT)
        set(timeout TIMEOUT ${T_TIMEOUT})
    endif()
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "KPM_RESOURCES_DIR=${KPM_RESOURCES_DIR}" ${labels} ${locks} ${timeout})
endfunction()

# kpm_add_fuzz(NAME <target> SOURCES ... LIBS ... MAX_LEN <bytes> [RUNS <n>]): a
# libFuzzer target and its brief ctest run of KPM_FUZZ_RUNS inputs (RUNS for a
# target whose inputs take long) over its own corpus folder (in a tree
# configured with KPM_FUZZ and clang, see plugin/engine/fuzz).
function(kpm_add_fuzz)
    cmake_parse_arguments(F "" "NAME;MAX_LEN;RUNS" "SOURCES;LIBS" ${ARGN})
    if(NOT F_RUNS)
        set(F_RUNS ${KPM_FUZZ_RUNS})
    endif()
    add_executable(${F_NAME} ${F_SOURCES})
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS} kpm_warnings kpm_sanitize)
    target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    set(corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus/${F_NAME})
    file(MAKE_DIRECTORY ${corpus})
    add_test(NAME ${F_NAME} COMMAND ${F_NAME} -runs=${F_RUNS} -max_len=${F_MAX_LEN} ${corpus})
endfunction()

# kpm_add_family_bundles(<var>): adds every folder beside the calling
# CMakeLists.txt that has a CMakeLists.txt of its own (one bundle each) and
# sets <var> to the types those folders built. A new bundle folder is built,
# tested and benchmarked without editing any list.
function(kpm_add_family_bundles var)
    file(GLOB folders LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT folders)
    set(types)
    foreach(folder ${folders})
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${folder} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
            get_property(before GLOBAL PROPERTY KPM_MODULE_TYPES)
            list(LENGTH before first)
            add_subdirectory(${folder})
            get_property(after GLOBAL PROPERTY KPM_MODULE_TYPES)
            list(LENGTH after end)
            while(first LESS end)
                list(GET after ${first} type)
                list(APPEND types ${type})
                math(EXPR first "${first} + 1")
            endwhile()
        endif()
    endforeach()
    set(${var} ${types} PARENT_SCOPE)
endfunction()

# kpm_join_conformance(<type> ...): the bundles a family puts through the
# conformance table every bundle answers to
# (framework/tests/ModuleConformanceTest.cpp).
function(kpm_join_conformance)
    set_property(GLOBAL APPEND PROPERTY KPM_CONFORMANCE_BUNDLES ${ARGN})
endfunction()

# The conformance programs over every bundle that joined; called once, after
# the families.
function(kpm_add_conformance_tests)
    get_property(types GLOBAL PROPERTY KPM_CONFORMANCE_BUNDLES)
    if(NOT KPM_BUILD_TESTS OR NOT types)
        return()
    endif()
    string(REPLACE ";" "," listed "${types}")
    set(dir ${PROJECT_SOURCE_DIR}/framework/tests)
    kpm_add_test(NAME ModuleConformanceTest SOURCES ${dir}/ModuleConformanceTest.cpp LIBS kpm_module_harness)
    # One thread processes while another turns knobs, reads texts and
    # switches programs: what ThreadSanitizer is run on.
    kpm_add_test(NAME ModuleThreadTest SOURCES ${dir}/ModuleThreadTest.cpp LIBS kpm_module_harness LABELS tsan)
    find_package(Threads REQUIRED)
    target_link_libraries(ModuleThreadTest PRIVATE Threads::Threads)
    foreach(test ModuleConformanceTest ModuleThreadTest)
        target_compile_definitions(${test} PRIVATE KPM_CONFORMANCE_BUNDLES="${listed}")
        foreach(type ${types})
            add_dependencies(${test} kpm_module_${type})
        endforeach()
    endforeach()
endfunction()

# Every bundle's output against the digests in framework/tests/render_reference.txt;
# called once, after the families.
function(kpm_add_render_identity_test)
    get_property(types GLOBAL PROPERTY KPM_MODULE_TYPES)
    if(NOT KPM_BUILD_TESTS OR NOT types)
        return()
    endif()
    string(REPLACE ";" "," listed "${types}")
    set(dir ${PROJECT_SOURCE_DIR}/framework/tests)
    kpm_add_test(NAME RenderIdentityTest SOURCES ${dir}/RenderIdentityTest.cpp LIBS kpm_module_harness)
    target_compile_definitions(RenderIdentityTest PRIVATE KPM_RENDER_BUNDLES="${listed}"
                               KPM_RENDER_REFERENCE="${dir}/render_reference.txt")
    foreach(type ${types})
        add_dependencies(RenderIdentityTest kpm_module_${type})
    endforeach()
endfunction()

# kpm_add_version_note(<target>): the suite's version as an ELF note in the
# binary, which the standalone host reads from its own and the plug-in's file.
function(kpm_add_version_note target)
    set(KPM_NOTE_VERSION ${PROJECT_VERSION})
    set(source ${CMAKE_BINARY_DIR}/version-note/${target}.c)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionNote.c.in ${source} @ONLY)
    target_sources(${target} PRIVATE ${source})
endfunction()
