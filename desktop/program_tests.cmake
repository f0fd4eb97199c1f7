# Program tests: scripts that run the real program (test builds only) with the
# tools they drive it with. scripts/setup installs every one of those tools, so
# a tool that is missing is a fault of the machine, and the test that needs it
# fails naming it instead of leaving the suite.
#
# zarvo_add_program_test(<name>
#   TOOLS <program>...      every program the test needs, found on the PATH;
#                           a word of COMMAND equal to one of them is
#                           replaced by the path found
#   COMMAND <word>...       the test's command ("python3" stands for the
#                           interpreter CMake found)
#   [NEEDS <file>...]       files the test reads that a build step makes,
#                           looked for when the test runs
#   [TIMEOUT <seconds>] [LABELS <label>...])
function(zarvo_add_program_test name)
  cmake_parse_arguments(PARSE_ARGV 1 T "" "TIMEOUT" "TOOLS;COMMAND;NEEDS;LABELS")
  find_package(Python3 COMPONENTS Interpreter)
  set(missing)
  if(NOT Python3_FOUND)
    list(APPEND missing python3)
  endif()
  set(found_tools)
  foreach(tool IN LISTS T_TOOLS)
    string(MAKE_C_IDENTIFIER "ZARVO_TOOL_${tool}" var)
    find_program(${var} ${tool})
    if(${var})
      list(APPEND found_tools ${tool})
    else()
      list(APPEND missing ${tool})
    endif()
  endforeach()

  if(missing)
    list(JOIN missing ", " names)
    add_test(NAME ${name}
      COMMAND /bin/sh -c "echo \"${name} cannot run: missing ${names} (scripts/setup installs every tool; make build-test-desktop builds the rest)\" >&2; exit 1")
  else()
    set(command)
    foreach(word IN LISTS T_COMMAND)
      if(word STREQUAL "python3")
        list(APPEND command ${Python3_EXECUTABLE})
      elseif(word IN_LIST found_tools)
        string(MAKE_C_IDENTIFIER "ZARVO_TOOL_${word}" var)
        list(APPEND command ${${var}})
      else()
        list(APPEND command "${word}")
      endif()
    endforeach()
    # Files a build step makes are looked for when the test runs, so a build
    # made after configuring counts and a file removed since fails the test.
    if(T_NEEDS)
      list(JOIN T_NEEDS " " needed)
      set(command /bin/sh -c
        "for f in ${needed}\ndo test -e \"\$f\" || { echo \"${name} cannot run: missing \$f (make build-test-desktop builds it)\" >&2\n exit 1\n }\ndone\nexec \"\$0\" \"\$@\""
        ${command})
    endif()
    add_test(NAME ${name} COMMAND ${command})
  endif()
  if(T_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  endif()
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
