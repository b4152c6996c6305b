# Build rules shared by every target of the suite.

# Where built bundles are staged, laid out like the install folder's resources.
set(KPM_RESOURCES_DIR ${CMAKE_BINARY_DIR}/resources CACHE INTERNAL "Staged module bundles")
set(KPM_INSTALL_RESOURCES resources)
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
# ThreadSanitizer is a tree of its own: it cannot be combined with the
# address sanitizer. The threaded tests carry the label "tsan".
option(KPM_TSAN "Build with ThreadSanitizer" OFF)
if(KPM_TSAN AND KPM_SANITIZE)
    message(FATAL_ERROR "KPM_TSAN and KPM_SANITIZE exclude each other")
endif()
if(KPM_TSAN)
    target_compile_options(kpm_sanitize INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(kpm_sanitize INTERFACE -fsanitize=thread)
endif()
if(KPM_SANITIZE)
    target_compile_options(kpm_sanitize INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                  -fno-sanitize-recover=undefined)
    target_link_options(kpm_sanitize INTERFACE -fsanitize=address,undefined)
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
    if(M_TESTS AND KPM_BUILD_TESTS)
        kpm_add_test(NAME ${M_NAME}Test SOURCES ${M_TESTS} LIBS kpm_module_harness)
        add_dependencies(${M_NAME}Test ${target})
    endif()
endfunction()

# kpm_add_test(NAME <name> SOURCES ... [LIBS ...] [LABELS ...]): one GoogleTest
# program.
function(kpm_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT KPM_BUILD_TESTS)
        return()
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main kpm_warnings kpm_sanitize)
    target_compile_definitions(${T_NAME} PRIVATE KPM_TEST_RESOURCES_DIR="${KPM_RESOURCES_DIR}")
    set(properties ENVIRONMENT "KPM_RESOURCES_DIR=${KPM_RESOURCES_DIR}")
    if(T_LABELS)
        list(APPEND properties LABELS "${T_LABELS}")
    endif()
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
