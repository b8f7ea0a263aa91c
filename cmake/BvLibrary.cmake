# Sources that include the X headers are compiled alone when sources are compiled in
# batches: the macros those headers define (None, Window, Status) would change the meaning
# of the files after them.
function(bv_compile_x_alone)
  foreach(source ${ARGN})
    file(STRINGS ${source} x_includes REGEX "#include <X11/")
    if(x_includes)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# bv_library(<folder> [TARGET <name>] [DEPS ...]): one static library per source folder,
# named bv_<folder> unless TARGET names it (the runner's library, beside its program).
# Sources are every .cpp below the folder, so adding a file never touches the build files.
# DEPS name only libraries below this one in the stack (docs/architecture.md), and each one
# whose headers the folder includes (project and system libraries), not only those that
# come through another; calls go down only, so the link line needs no groups or repetition.
function(bv_library folder)
  cmake_parse_arguments(ARG "" "TARGET" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set(target bv_${folder})
  if(ARG_TARGET)
    set(target ${ARG_TARGET})
  endif()
  if(NOT sources)
    # A subsystem with nothing built yet still has its place in the stack.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  bv_compile_x_alone(${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# The tests' own code is compiled without optimisation and with line tables only: it runs
# for seconds, and most of the build's time would otherwise go into optimising the test
# framework's macros and describing their variables to a debugger.
set(BV_TEST_COMPILE_OPTIONS -O0 -g1)

# bv_test_suite(<name> DIR <dir> DEPS ... [HEADERS <target>] [EACH_TEST_ALONE]): one GoogleTest
# executable per tested folder. DEPS list what the suite links; the light bv_test_main gives it
# main(), which makes every run headless, so a suite links no more than the libraries it tests.
# HEADERS names the target whose precompiled headers the suite's sources start with; that
# target is compiled with the suite's options and definitions.
#
# Starting a test program (its libraries loaded and relocated, the graphics driver found, the
# sanitizers set up) takes longer than most tests: one process per test would spend most of a
# run on starting. A suite's tests run instead in shares of about BV_TESTS_PER_SHARE, one process
# each, as GoogleTest shards a program (every share sees the same program and the same order),
# so that the shares still spread over the processors. EACH_TEST_ALONE keeps one process per
# test, for suites whose tests each start programs of their own and run for seconds.
set(BV_TESTS_PER_SHARE 30 CACHE STRING "Tests of a suite that run in one process")
function(bv_test_suite name)
  cmake_parse_arguments(ARG "EACH_TEST_ALONE" "DIR;HEADERS" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target bv_tests_${name})
  add_executable(${target} ${sources})
  # A suite's sources share most of what they include (the test framework, the harness, the
  # layers' headers), which is most of what compiling one of them costs: they are compiled
  # as one batch, which spares a fifth of the suites' compile. The suites themselves still
  # compile side by side.
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE 0)
  bv_compile_x_alone(${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} bv_test_main GTest::gtest GTest::gmock)
  target_compile_options(${target} PRIVATE ${BV_TEST_COMPILE_OPTIONS})
  if(ARG_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${ARG_HEADERS})
  endif()
  set(environment "")
  if(BV_SANITIZE)
    # The leak check at exit stops every thread to look at it, and its tracer can crash on
    # one still running: the synthesizer's parallel loops then keep no worker threads. The
    # setting is read as the libraries load, before main() could make it.
    set(environment "OMP_NUM_THREADS=1")
  endif()
  if(ARG_EACH_TEST_ALONE)
    if(environment)
      gtest_discover_tests(${target} DISCOVERY_TIMEOUT 300 PROPERTIES ENVIRONMENT "${environment}")
    else()
      gtest_discover_tests(${target} DISCOVERY_TIMEOUT 300)
    endif()
    return()
  endif()
  # The count of tests is read from the sources, so that the shares are known before the
  # program is built; a parameterised test counts once, which only makes its share larger.
  set(count 0)
  foreach(source ${sources})
    file(STRINGS ${source} tests REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
    list(LENGTH tests n)
    math(EXPR count "${count} + ${n}")
  endforeach()
  math(EXPR shares "(${count} + ${BV_TESTS_PER_SHARE} - 1) / ${BV_TESTS_PER_SHARE}")
  if(shares LESS 1)
    set(shares 1)
  endif()
  math(EXPR last "${shares} - 1")
  foreach(index RANGE ${last})
    set(share_environment GTEST_TOTAL_SHARDS=${shares} GTEST_SHARD_INDEX=${index} ${environment})
    add_test(NAME ${name}/${index} COMMAND ${target})
    set_tests_properties(${name}/${index} PROPERTIES ENVIRONMENT "${share_environment}")
  endforeach()
endfunction()
