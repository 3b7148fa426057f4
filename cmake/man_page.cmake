# Writes a program's manual page from its --help with help2man (cmake -P).
#   -DHELP2MAN=help2man -DPROGRAM=path/to/vema -DNAME="one-line description"
#   -DVERSION=0.1 -DINCLUDE=data/vema.h2m -DOUT=vema.1 [-DCOMMANDS=ON]
# COMMANDS: the program has subcommands (listed under "Subcommands:" in its
# help); a section COMMANDS then holds each one's --help as printed.
if(COMMANDS)
  execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
  endif()
  string(REGEX REPLACE ".*\nSubcommands:\n" "" listing "${help}")
  string(REGEX MATCHALL "(^|\n)  [a-z]+" names "${listing}")
  set(section "[COMMANDS]\n")
  foreach(name IN LISTS names)
    string(STRIP "${name}" name)
    execute_process(COMMAND "${PROGRAM}" ${name} --help OUTPUT_VARIABLE text
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${PROGRAM} ${name} --help failed (${status})")
    endif()
    # As printed: no filling, backslashes kept, no line read as a request.
    string(REPLACE "\\" "\\e" text "${text}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
    string(APPEND section ".SS \"vema ${name}\"\n.nf\n${text}.fi\n")
  endforeach()
  file(WRITE "${OUT}.commands.h2m" "${section}")
  set(commands --include "${OUT}.commands.h2m")
endif()
execute_process(
  COMMAND "${HELP2MAN}" --no-info --section 1 --manual "User Commands" --source "VEMA Scheduler"
          --version-string "${VERSION}" --name "${NAME}" --include "${INCLUDE}" ${commands}
          --output "${OUT}" "${PROGRAM}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed on ${PROGRAM} (${status})")
endif()
