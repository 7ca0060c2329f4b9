# Runs BINARY with ARGS (a ;-list) and expects exit code CODE and stderr matching PATTERN.
execute_process(COMMAND ${BINARY} ${ARGS} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT rc EQUAL CODE)
  message(FATAL_ERROR "expected exit ${CODE}, got ${rc}: ${err}")
endif()
if(DEFINED PATTERN AND NOT err MATCHES "${PATTERN}")
  message(FATAL_ERROR "stderr does not match '${PATTERN}': ${err}")
endif()
