# cmake -D FILE=<path> -D MAX_BYTES=<n> -P CheckFileSize.cmake
# Fails if FILE is larger than MAX_BYTES, and says by how much.
cmake_minimum_required(VERSION 3.25)
file(SIZE ${FILE} size)
if(size GREATER MAX_BYTES)
    math(EXPR over "${size} - ${MAX_BYTES}")
    message(FATAL_ERROR "${FILE} is ${size} bytes, ${over} over its budget of ${MAX_BYTES} "
                        "(python3 tools/binary_size.py shows what each part costs)")
endif()
message(STATUS "${FILE}: ${size} bytes, budget ${MAX_BYTES}")
