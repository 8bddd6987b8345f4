# deskclock_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
# Native builds register each test case with ctest; cross builds register the whole
# executable once, so that Wine starts once per executable (through the emulator).
include(GoogleTest)

function(deskclock_add_gtest name)
    cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest_main)
    if(CMAKE_CROSSCOMPILING)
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
