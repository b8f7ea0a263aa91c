# bv_library(<folder> [DEPS ...]): one static library per source folder.
# Sources are every .cpp below the folder, so adding a file never touches the build files.
function(bv_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set(target bv_${folder})
  if(NOT sources)
    # A subsystem with nothing built yet still has its place in the link.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  # The subsystems call each other both ways (events run code, code moves the world),
  # so their static libraries form one link group.
  set_property(TARGET ${target} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
endfunction()

# bv_test_suite(<name> SOURCES_DIR <dir> DEPS ...): one GoogleTest executable per tested folder.
function(bv_test_suite name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target bv_tests_${name})
  add_executable(${target} ${sources})
  # bv_test_support brings main(), which makes every run headless.
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} bv_test_support GTest::gtest GTest::gmock)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
endfunction()
