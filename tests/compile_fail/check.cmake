# Compiles one snippet with -fsyntax-only and checks the outcome its first line states:
# "// compiles", or "// fails: TEXT", where TEXT must appear in the compiler's diagnostics.
#   cmake -DCXX=... -DFLAGS=... -DSOURCE_DIR=... -DSNIPPET=... -P check.cmake
file(STRINGS ${SNIPPET} firstLine LIMIT_COUNT 1)
separate_arguments(flags UNIX_COMMAND "${FLAGS}")
execute_process(COMMAND ${CXX} ${flags} -std=c++20 -fsyntax-only -I${SOURCE_DIR} ${SNIPPET}
                RESULT_VARIABLE result ERROR_VARIABLE diagnostics OUTPUT_QUIET)
if(firstLine MATCHES "^// compiles")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${SNIPPET} should compile:\n${diagnostics}")
  endif()
elseif(firstLine MATCHES "^// fails: (.*)$")
  set(expected "${CMAKE_MATCH_1}")
  if(result EQUAL 0)
    message(FATAL_ERROR "${SNIPPET} compiled, but must not")
  endif()
  string(FIND "${diagnostics}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${SNIPPET} failed without '${expected}':\n${diagnostics}")
  endif()
else()
  message(FATAL_ERROR "${SNIPPET}: its first line says neither '// compiles' nor '// fails: ...'")
endif()
