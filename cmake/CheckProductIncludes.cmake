# cmake -D SOURCE_DIR=<project root> -P CheckProductIncludes.cmake
# Fails if product code (app/, clockface/, settings/, toolkit/) includes anything from tests/:
# a path under "tests/", or a header that exists only among the tests (by its file name).
# Test code reaches its support through the test-support targets (tests/support).
cmake_minimum_required(VERSION 3.25)
set(product_dirs app clockface settings toolkit)

file(GLOB_RECURSE test_headers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/tests/*.h)
set(product_files)
foreach(dir IN LISTS product_dirs)
    file(GLOB_RECURSE found ${SOURCE_DIR}/${dir}/*.cpp ${SOURCE_DIR}/${dir}/*.h
         ${SOURCE_DIR}/${dir}/*.in ${SOURCE_DIR}/${dir}/*.rc)
    list(APPEND product_files ${found})
endforeach()

set(test_header_names)
foreach(header IN LISTS test_headers)
    get_filename_component(name ${header} NAME)
    list(APPEND test_header_names ${name})
endforeach()
# A name that product code also has (none today) would be its own header, not the test's.
set(product_header_names)
foreach(file IN LISTS product_files)
    get_filename_component(name ${file} NAME)
    list(APPEND product_header_names ${name})
endforeach()
list(REMOVE_ITEM test_header_names ${product_header_names})

set(offences)
foreach(file IN LISTS product_files)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" included "${line}")
        get_filename_component(name "${included}" NAME)
        if(included MATCHES "(^|/)tests/" OR name IN_LIST test_header_names)
            file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
            list(APPEND offences "${shown}: ${line}")
        endif()
    endforeach()
endforeach()

list(LENGTH product_files checked)
if(checked EQUAL 0)
    message(FATAL_ERROR "no product sources found under ${SOURCE_DIR}")
endif()
if(offences)
    list(JOIN offences "\n  " text)
    message(FATAL_ERROR "product code includes test code:\n  ${text}")
endif()
message(STATUS "${checked} product files include nothing from tests/")
