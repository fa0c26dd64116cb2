# Runs the program (TOLMEX_PRINT_MENU set: it prints its menu and ends) and compares the
# menu with EXPECTED, line by line.
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the program ended with ${rc}:\n${err}")
endif()
file(READ ${EXPECTED} expected)
string(REPLACE "\r\n" "\n" out "${out}")
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "menu after start-up differs.\nExpected:\n${expected}\nGot:\n${out}")
endif()
