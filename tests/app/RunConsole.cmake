# Runs the real program with a script against the sample server and checks that its output
# holds every line of the expectation file, in order.
#   cmake -DPROGRAM=... -DSCRIPT=... -DEXPECT=... -DHOME_DIR=... [-DARGS=a|b] -P RunConsole.cmake
file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}")
set(ENV{XDG_DATA_HOME} "${HOME_DIR}")
string(REPLACE "|" ";" extra "${ARGS}")
execute_process(COMMAND "${PROGRAM}" --demo --script "${SCRIPT}" ${extra}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "opera-channel ended with ${status}\n--- output\n${out}\n--- errors\n${err}")
endif()
file(STRINGS "${EXPECT}" expected ENCODING UTF-8)
set(rest "${out}")
foreach(line IN LISTS expected)
  string(FIND "${rest}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing, or out of order: ${line}\n--- output\n${out}\n--- errors\n${err}")
  endif()
  string(LENGTH "${line}" length)
  math(EXPR after "${at} + ${length}")
  string(SUBSTRING "${rest}" ${after} -1 rest)
endforeach()
