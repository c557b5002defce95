include(${CMAKE_CURRENT_LIST_DIR}/UnityExclusions.cmake)

# dy_unity_exclusions(TARGET)
# Compiles on their own those of the target's sources that cmake/UnityExclusions.cmake lists.
function(dy_unity_exclusions target)
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    get_filename_component(path ${source} ABSOLUTE)
    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${path})
    if(path IN_LIST DY_UNITY_EXCLUDED)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# dy_publish_folder(TARGET FOLDER [SCOPE])
# Gives TARGET an include root of its own that holds only FOLDER (a path
# relative to the source root, such as "platform/core"), so its headers are
# included as "Folder/Header.h" by the target and by what links it, and by
# nothing else: a library sees the headers of the libraries it links, not the
# whole source tree. The root is a folder of the build tree with a symbolic
# link to the source folder.
function(dy_publish_folder target folder)
  set(scope PUBLIC)
  if(ARGC GREATER 2)
    set(scope ${ARGV2})
  endif()
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# Every symbol resolved at link time, except in a clang build with sanitizers
# or fuzzing: clang links their runtimes into programs only, so a shared
# library leaves those symbols to the program that loads it.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND (DAYBROOK_SANITIZE OR DAYBROOK_FUZZ))
  set(DY_NO_UNDEFINED)
else()
  set(DY_NO_UNDEFINED -Wl,--no-undefined)
endif()

# dy_add_library(NAME [DIRECT_CALLS] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A shared library whose headers are included as "Folder/Header.h", where
# Folder is the library's folder under the source root. It publishes only its
# own folder and resolves every symbol at link time (-Wl,--no-undefined), so a
# library uses exactly what it links.
# DIRECT_CALLS: the library's calls to its own functions go straight to them,
# and may be made in line, and its calls to other libraries go through their
# addresses as resolved at load time, rather than each through a jump slot
# (no program replaces a library's functions): for libraries that make such
# calls for every node they parse.
function(dy_add_library name)
  cmake_parse_arguments(ARG "DIRECT_CALLS" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  if(ARG_DIRECT_CALLS)
    target_compile_options(${name} PRIVATE -fno-semantic-interposition -fno-plt)
    # Their measured speed rests on each file being compiled by itself.
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  endif()
  dy_unity_exclusions(${name})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  dy_publish_folder(${name} ${folder})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  # A library's calls to its own functions are bound when it is linked, not
  # looked up by name at every start: no program replaces a library's
  # functions, and the program's start pays for every lookup.
  target_link_options(${name} PRIVATE ${DY_NO_UNDEFINED} -Wl,-Bsymbolic-functions)
endfunction()

# dy_test_executable(NAME GUI SOURCES LIBS)
# A GoogleTest executable with the shared test main: a QApplication
# (offscreen) for GUI tests, else a QCoreApplication.
function(dy_test_executable name gui sources libs)
  find_package(GTest REQUIRED)
  add_executable(${name} ${sources})
  dy_unity_exclusions(${name})
  if(gui)
    target_link_libraries(${name} PRIVATE ${libs} GTest::gtest GTest::gmock DyTestSupportGui)
  else()
    target_link_libraries(${name} PRIVATE ${libs} GTest::gtest GTest::gmock DyTestSupport)
  endif()
  target_compile_definitions(${name} PRIVATE DY_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
                                             DY_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()

# dy_test_properties(TEST TIMEOUT)
# Headless, in UTC, with the time limit given (900 s when empty).
function(dy_test_properties test timeout)
  if(NOT timeout)
    set(timeout 900)
  endif()
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=UTC" TIMEOUT ${timeout})
endfunction()

# dy_add_test(NAME SOURCES ... LIBS ... [GUI] [TIMEOUT seconds])
# One GoogleTest executable registered with CTest as one test; runs headless.
# The executable's cases run in one process: starting a process that loads the
# sanitized libraries costs about a second, as much as the cases of most
# executables together (run a single case with --gtest_filter). TIMEOUT is
# the time CTest gives the whole executable (default 900 s: a loaded machine
# running the whole suite in parallel needs several times the quiet run).
function(dy_add_test name)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  dy_test_executable(${name} "${ARG_GUI}" "${ARG_SOURCES}" "${ARG_LIBS}")
  add_test(NAME ${name} COMMAND ${name})
  dy_test_properties(${name} "${ARG_TIMEOUT}")
endfunction()

# dy_add_test_program(NAME PREFIX prefix TESTS ... [SOURCES ...] LIBS ... [GUI] [TIMEOUT seconds])
# One GoogleTest executable for many test files (TESTS), with helper SOURCES
# that hold no tests: it is compiled and linked once, while CTest still runs
# each file's tests as a test of its own, in a process of its own, named
# PREFIX + the file's name ("views_DayViewTest", "+" read as "_"). The
# program picks a file's tests itself (--test-file=NAME.cpp), so a test
# added to a file needs no change here. TIMEOUT is per file (default 900 s).
function(dy_add_test_program name)
  cmake_parse_arguments(ARG "GUI" "PREFIX;TIMEOUT" "TESTS;SOURCES;LIBS" ${ARGN})
  dy_test_executable(${name} "${ARG_GUI}" "${ARG_TESTS};${ARG_SOURCES}" "${ARG_LIBS}")
  foreach(source ${ARG_TESTS})
    get_filename_component(file ${source} NAME)
    get_filename_component(test ${source} NAME_WE)
    string(REPLACE "+" "_" test ${ARG_PREFIX}${test})
    add_test(NAME ${test} COMMAND ${name} --test-file=${file})
    dy_test_properties(${test} "${ARG_TIMEOUT}")
  endforeach()
endfunction()

# The program's own plug-ins: each module goes into a bundle folder
# "<target>.bundle" of bin/PlugIns, where the plug-in loader looks beside
# the program, and the program is built with it.
set(DY_PLUGIN_FOLDER ${CMAKE_BINARY_DIR}/bin/PlugIns)
function(dy_plugin_bundle target)
  set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${DY_PLUGIN_FOLDER}/${target}.bundle)
  if(TARGET daybrook)
    add_dependencies(daybrook ${target})
  endif()
endfunction()

