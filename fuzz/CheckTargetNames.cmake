# cmake -DPROGRAM=<bv_fuzz> -DNAMES=<targets.txt> -P CheckTargetNames.cmake: bv_fuzz, started
# as no target, must refuse with status 2 and list exactly the targets of the build, once each.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE listed ERROR_VARIABLE said)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "bv_fuzz started as no target ended with ${status}, not 2: ${said}")
endif()
string(REPLACE "\n" ";" listed "${listed}")
list(REMOVE_ITEM listed "")
file(STRINGS ${NAMES} expected)
list(SORT expected)
if(NOT listed STREQUAL expected)
  message(FATAL_ERROR "bv_fuzz registers\n  ${listed}\nthe build lists\n  ${expected}")
endif()
