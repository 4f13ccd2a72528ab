# Warnings for the project's own code: on, and treated as errors.
function(qw_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-unused-parameter)
  # GCC 12 reports false maybe-uninitialized (std::variant, -O2) and restrict
  # (std::string, -O3) warnings; they stay warnings.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-error=maybe-uninitialized -Wno-error=restrict)
  endif()
endfunction()

# Every .cpp under DIR/src (or DIR when it has no src folder) of a component.
function(qw_sources out dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# One GoogleTest program per test folder; every .cpp in it is part of it.
function(qw_test_folder folder)
  # The program is named for the folder's last component: platform/win
  # builds test_win.
  get_filename_component(name ${folder} NAME)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  qw_warnings(test_${name})
  target_link_libraries(test_${name} PRIVATE GTest::gtest GTest::gtest_main ${ARGN})
  # tests/case_names.h, shared by every test program.
  target_include_directories(test_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(test_${name} PRIVATE
    QW_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QW_BINARY_DIR="${CMAKE_BINARY_DIR}"
    QW_STAGE_DIR="${QW_STAGE_DIR}")
  # Sanitizer builds: the leak checker's suppressions (tests/lsan.supp).
  set(leak_env)
  if(QW_SANITIZE)
    set(leak_env ENVIRONMENT_MODIFICATION
      "LSAN_OPTIONS=set:suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
  endif()
  # A case is listed by its own name: the parameter it prints is not made
  # part of the test's name.
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QW_BINARY_DIR=${CMAKE_BINARY_DIR}" ${leak_env})
  set_property(GLOBAL APPEND PROPERTY QW_TEST_PROGRAMS test_${name})
endfunction()
