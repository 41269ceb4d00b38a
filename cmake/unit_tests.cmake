# sr_unit_tests(target [TEST_PREFIX prefix]): the test cases of a GoogleTest program as tests of
# ctest. On this machine each case is a test of its own; in the cross build the program runs
# once under the emulator (Wine), whose every start costs seconds, and the program's result is
# the one test.
function(sr_unit_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TEST_PREFIX" "")
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${arg_TEST_PREFIX}${target} COMMAND ${target} --gtest_brief=1)
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${arg_TEST_PREFIX}")
  endif()
endfunction()
