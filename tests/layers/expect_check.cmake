# Runs the include checker on ROOT and requires exit code EXPECT_CODE and
# exactly one report line per location in EXPECT_OFFENCES (comma separated
# path:line items), so a checker that misses a bad include or flags a good one
# both fail.
execute_process(COMMAND ${BASH} ${CHECKER} ${ROOT}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(report "checker exit code ${code}, stdout:\n${out}stderr:\n${err}")
if(NOT code STREQUAL EXPECT_CODE)
  message(FATAL_ERROR "expected exit code ${EXPECT_CODE}; ${report}")
endif()
string(REPLACE "," ";" offences "${EXPECT_OFFENCES}")
foreach(where IN LISTS offences)
  string(FIND "\n${out}" "\n${where}: " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no report for ${where}; ${report}")
  endif()
endforeach()
string(REGEX MATCHALL "[^\n]+" lines "${out}")
list(LENGTH lines got)
list(LENGTH offences want)
if(NOT got EQUAL want)
  message(FATAL_ERROR "expected ${want} report lines, got ${got}; ${report}")
endif()
