# deskclock_add_gtest(<name> [NULL_DISPLAY] SOURCES <files...> LIBS <targets...>)
# Native builds register each test case with ctest; cross builds register the whole
# executable once, so that Wine starts once per executable (through the emulator).
# NULL_DISPLAY: run under Wine's null display driver, in a prefix of its own
# (tests/e2e/null_display.py), where the window order follows Win32's rules alone.
include(GoogleTest)

function(deskclock_add_gtest name)
    cmake_parse_arguments(arg "NULL_DISPLAY" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest_main)
    if(CMAKE_CROSSCOMPILING AND arg_NULL_DISPLAY)
        add_test(NAME ${name}
            COMMAND ${Python3_EXECUTABLE} -m tests.e2e.null_display --
                    ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    elseif(CMAKE_CROSSCOMPILING)
        add_test(NAME ${name} COMMAND ${name})
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
    endif()
endfunction()

# deskclock_add_generated_check(<name> COMMAND <args...>): a test that a committed generated
# file is exactly what its tool writes.
function(deskclock_add_generated_check name)
    cmake_parse_arguments(arg "" "" "COMMAND" ${ARGN})
    add_test(NAME ${name} COMMAND ${arg_COMMAND} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endfunction()
