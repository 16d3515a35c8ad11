# Builds and runs the consumer project in this directory against one form of the library, in a
# fresh work directory. Run with cmake -P and these definitions:
#
#   MODE            find_package: install BUILD_DIR into a prefix, check what is there, run the
#                   installed euclid and use the installed package;
#                   deb_package: make the Debian package of BUILD_DIR, check its contents and
#                   use the package's files, unpacked;
#                   add_subdirectory: add SOURCE_DIR to the consumer as a subdirectory.
#   SOURCE_DIR, BUILD_DIR, WORK_DIR
#   GENERATOR, MAKE_PROGRAM, CXX_COMPILER, BUILD_TYPE, CXX_FLAGS, LINKER_FLAGS: how the consumer
#                   is built, the same way as BUILD_DIR
#   BINDIR, LIBDIR, INCLUDEDIR, MANDIR: the install directories of BUILD_DIR
#   CPACK, DPKG_DEB (deb_package)
#   PKG_CONFIG (pkg_config)
#   STATIC_PROGRAM (deb_package): euclid is linked statically, so the package depends on nothing
cmake_minimum_required(VERSION 3.20)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "failed (${status}): ${command}\n${output}")
  endif()
  set(run_output "${output}" PARENT_SCOPE)
endfunction()

# What a tree installed at `prefix` must hold, and must not.
function(check_installed_tree prefix)
  foreach(file ${BINDIR}/euclid ${MANDIR}/man1/euclid.1 ${INCLUDEDIR}/bigint/bigint.h
               ${INCLUDEDIR}/bigint/fault.h ${LIBDIR}/libbigint.a
               ${LIBDIR}/cmake/bigint/bigintConfig.cmake
               ${LIBDIR}/cmake/bigint/bigintConfigVersion.cmake
               ${LIBDIR}/cmake/bigint/bigintTargets.cmake ${LIBDIR}/pkgconfig/bigint.pc)
    if(NOT EXISTS ${prefix}/${file})
      message(FATAL_ERROR "not installed: ${file}")
    endif()
  endforeach()
  # Of detail/, only what the public headers include is installed (the consumer compiles
  # against them); the decimal writer is the library's own.
  if(EXISTS ${prefix}/${INCLUDEDIR}/bigint/detail/digits.h)
    message(FATAL_ERROR "the library's own header bigint/detail/digits.h is installed")
  endif()
  # The package must describe the installed tree alone, never the tree it was built from.
  file(GLOB package_files ${prefix}/${LIBDIR}/cmake/bigint/*.cmake)
  foreach(file ${package_files})
    file(READ ${file} content)
    foreach(path ${SOURCE_DIR} ${BUILD_DIR})
      string(FIND "${content}" "${path}" at)
      if(NOT at EQUAL -1)
        message(FATAL_ERROR "${file} names the path ${path}")
      endif()
    endforeach()
  endforeach()
endfunction()

# Configures, builds and runs the consumer with `arguments` on the configure line.
function(build_and_run_consumer binary_dir)
  run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${binary_dir} -G ${GENERATOR}
      -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
      -DCMAKE_BUILD_TYPE=${BUILD_TYPE} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
      "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF ${ARGN})
  run(${CMAKE_COMMAND} --build ${binary_dir})
  run(${binary_dir}/consumer)
  message(STATUS "consumer: ${run_output}")
endfunction()

# Cuts the example of the README's "Using the library" section and the output shown under it
# out of README.md: the first ```cpp block after the heading, and the plain block after that.
function(read_readme_example source_file expected_variable)
  file(READ ${SOURCE_DIR}/README.md rest)
  # Each step keeps the text before the next mark (no list: the code holds semicolons) and
  # drops it with the mark.
  set(step 0)
  foreach(mark "## Using the library" "```cpp\n" "\n```\n" "```\n" "```")
    string(FIND "${rest}" "${mark}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "README.md: no example with its output under 'Using the library'")
    endif()
    string(SUBSTRING "${rest}" 0 ${at} block_${step})
    string(LENGTH "${mark}" length)
    math(EXPR at "${at} + ${length}")
    string(SUBSTRING "${rest}" ${at} -1 rest)
    math(EXPR step "${step} + 1")
  endforeach()
  # Blocks: before the heading, before the code, the code, between, the output.
  file(WRITE ${source_file} "${block_2}\n")
  set(${expected_variable} "${block_4}" PARENT_SCOPE)
endfunction()

# The README's own project: the ```cmake block under "In your own project", with the example
# of "Using the library" as its main.cpp, built against `prefix` as the README says; it must
# print what the README shows.
function(build_readme_project prefix)
  file(READ ${SOURCE_DIR}/README.md readme)
  string(FIND "${readme}" "### In your own project" at)
  string(SUBSTRING "${readme}" ${at} -1 readme)
  string(FIND "${readme}" "```cmake\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README.md: no CMakeLists.txt under 'In your own project'")
  endif()
  math(EXPR at "${at} + 9")
  string(SUBSTRING "${readme}" ${at} -1 readme)
  string(FIND "${readme}" "```" at)
  string(SUBSTRING "${readme}" 0 ${at} project_text)
  set(project_dir ${WORK_DIR}/readme_project)
  file(WRITE ${project_dir}/CMakeLists.txt "${project_text}")
  read_readme_example(${project_dir}/main.cpp readme_output)
  run(${CMAKE_COMMAND} -S ${project_dir} -B ${project_dir}/build -G ${GENERATOR}
      -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
      -DCMAKE_BUILD_TYPE=${BUILD_TYPE} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
      "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
      -DCMAKE_PREFIX_PATH=${prefix})
  run(${CMAKE_COMMAND} --build ${project_dir}/build)
  run(${project_dir}/build/primes)
  if(NOT run_output STREQUAL readme_output)
    message(FATAL_ERROR "the README's project printed\n${run_output}\nnot\n${readme_output}")
  endif()
endfunction()

# The consumer found the package under `prefix`, not some other installed copy.
function(check_found_in binary_dir prefix)
  load_cache(${binary_dir} READ_WITH_PREFIX consumer_ bigint_DIR)
  file(REAL_PATH "${consumer_bigint_DIR}" found)
  file(REAL_PATH "${prefix}/${LIBDIR}/cmake/bigint" expected)
  if(NOT found STREQUAL expected)
    message(FATAL_ERROR "the consumer found bigint in ${found}, not in ${expected}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

if(MODE STREQUAL "find_package")
  set(prefix ${WORK_DIR}/prefix)
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --config ${BUILD_TYPE})
  check_installed_tree(${prefix})

  file(WRITE ${WORK_DIR}/input.txt "12 8\n")
  execute_process(COMMAND ${prefix}/${BINDIR}/euclid INPUT_FILE ${WORK_DIR}/input.txt
                  RESULT_VARIABLE status OUTPUT_VARIABLE output)
  string(CONCAT expected "Please type two integers:\n"
         "Finding the greatest common denominator of 12 and 8 using Euclid's algorithm...\n"
         "12\t = 1 * 8 + 4...\n" "8\t = 2 * 4 + 0...\n" "The answer is 4\n")
  if(NOT status EQUAL 0 OR NOT output STREQUAL expected)
    message(FATAL_ERROR "the installed euclid exited with ${status} and wrote\n${output}")
  endif()

  read_readme_example(${WORK_DIR}/readme_example.cpp readme_output)
  build_and_run_consumer(${WORK_DIR}/consumer -DCMAKE_PREFIX_PATH=${prefix}
                         -DREADME_EXAMPLE=${WORK_DIR}/readme_example.cpp)
  check_found_in(${WORK_DIR}/consumer ${prefix})
  build_readme_project(${prefix})
  run(${WORK_DIR}/consumer/readme_example)
  if(NOT run_output STREQUAL readme_output)
    message(FATAL_ERROR "the README's example printed\n${run_output}\nnot\n${readme_output}")
  endif()

elseif(MODE STREQUAL "deb_package")
  run(${CPACK} -G DEB -B ${WORK_DIR} --config ${BUILD_DIR}/CPackConfig.cmake)
  file(GLOB packages ${WORK_DIR}/*.deb)
  list(LENGTH packages count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one Debian package, found: ${packages}")
  endif()
  run(${DPKG_DEB} --field ${packages} Package Depends)
  message(STATUS "${run_output}")
  # The dependencies are read off the program: a static one has none.
  if(STATIC_PROGRAM)
    set(depends_expected "no Depends field")
    string(REGEX MATCH "Depends:[^\n]*[^ \n]" depends "${run_output}")
    if(depends)
      set(depends_ok OFF)
    else()
      set(depends_ok ON)
    endif()
  else()
    set(depends_expected "Depends on libc6")
    if(run_output MATCHES "Depends:[^\n]*libc6")
      set(depends_ok ON)
    else()
      set(depends_ok OFF)
    endif()
  endif()
  if(NOT run_output MATCHES "Package: euclid\n" OR NOT depends_ok)
    message(FATAL_ERROR "unexpected control fields (expected ${depends_expected}):\n${run_output}")
  endif()
  # Unpacked, the package is an installed tree under usr.
  run(${DPKG_DEB} --extract ${packages} ${WORK_DIR}/root)
  set(prefix ${WORK_DIR}/root/usr)
  check_installed_tree(${prefix})
  build_and_run_consumer(${WORK_DIR}/consumer -DCMAKE_PREFIX_PATH=${prefix})
  check_found_in(${WORK_DIR}/consumer ${prefix})

elseif(MODE STREQUAL "pkg_config")
  # As the README has it: g++ -std=c++20 ... $(pkg-config --cflags --libs bigint), with the
  # prefix's pkgconfig directory on PKG_CONFIG_PATH.
  set(prefix ${WORK_DIR}/prefix)
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --config ${BUILD_TYPE})
  check_installed_tree(${prefix})
  set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
  run(${PKG_CONFIG} --modversion bigint)
  message(STATUS "bigint.pc: version ${run_output}")
  run(${PKG_CONFIG} --cflags --libs bigint)
  string(STRIP "${run_output}" flags)
  message(STATUS "bigint.pc: ${flags}")
  separate_arguments(flags UNIX_COMMAND "${flags}")
  # Every directory in the flags is the prefix's own, wherever the tree was installed.
  foreach(flag ${flags})
    if(flag MATCHES "^-([IL])(.*)")
      set(expected ${prefix}/${INCLUDEDIR})
      if(CMAKE_MATCH_1 STREQUAL "L")
        set(expected ${prefix}/${LIBDIR})
      endif()
      file(REAL_PATH "${CMAKE_MATCH_2}" found)
      file(REAL_PATH "${expected}" expected)
      if(NOT found STREQUAL expected)
        message(FATAL_ERROR "pkg-config's ${flag} is not ${expected}")
      endif()
    endif()
  endforeach()
  separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS} ${LINKER_FLAGS}")
  run(${CXX_COMPILER} -std=c++20 -Wall -Wextra -Wpedantic -Werror ${cxx_flags}
      ${CMAKE_CURRENT_LIST_DIR}/consumer.cpp ${flags} -o ${WORK_DIR}/consumer)
  run(${WORK_DIR}/consumer)
  message(STATUS "consumer: ${run_output}")

elseif(MODE STREQUAL "add_subdirectory")
  build_and_run_consumer(${WORK_DIR}/consumer -DBIGINT_SOURCE_DIR=${SOURCE_DIR})

else()
  message(FATAL_ERROR "unknown MODE '${MODE}'")
endif()
