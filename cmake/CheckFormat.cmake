# cmake -D SOURCE_DIR=<top> -D CLANG_FORMAT=<program> -P CheckFormat.cmake
# Fails when a C++ source differs from what clang-format writes for it (.clang-format at the
# top). Generated headers opt out with a "// clang-format off" line of their generator's.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
    ${SOURCE_DIR}/app/*.cpp ${SOURCE_DIR}/app/*.h
    ${SOURCE_DIR}/benchmarks/*.cpp ${SOURCE_DIR}/benchmarks/*.h
    ${SOURCE_DIR}/clockface/*.cpp ${SOURCE_DIR}/clockface/*.h
    ${SOURCE_DIR}/settings/*.cpp ${SOURCE_DIR}/settings/*.h
    ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h
    ${SOURCE_DIR}/toolkit/*.cpp ${SOURCE_DIR}/toolkit/*.h
    ${SOURCE_DIR}/tools/*.cpp ${SOURCE_DIR}/tools/*.h)
if(NOT sources)
    message(FATAL_ERROR "no C++ sources found under ${SOURCE_DIR}")
endif()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${sources}
    WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE result ERROR_VARIABLE report)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "clang-format would change these sources "
        "(run: clang-format -i FILE):\n${report}")
endif()
list(LENGTH sources count)
message(STATUS "${count} C++ sources are as clang-format writes them")
