# Runs one fuzz target for SECONDS over a fresh copy of its seed corpus, so that what it
# learns on one run never grows the committed corpus. Fails when libFuzzer reports a finding.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
get_filename_component(findings_dir "${FINDINGS}" DIRECTORY)
file(MAKE_DIRECTORY "${findings_dir}")
file(GLOB seeds "${CORPUS}/*")
if(NOT seeds)
    message(FATAL_ERROR "no seed corpus in ${CORPUS}")
endif()
file(COPY ${seeds} DESTINATION "${WORK}")

separate_arguments(extra UNIX_COMMAND "${ARGS}")
execute_process(
    COMMAND "${FUZZER}" -max_total_time=${SECONDS} -timeout=10 -print_final_stats=1
            -artifact_prefix=${FINDINGS} ${extra} "${WORK}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} found a failing input (exit ${result}); see ${findings_dir}")
endif()
