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
  endif()
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  dy_publish_folder(${name} ${folder})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  target_link_options(${name} PRIVATE ${DY_NO_UNDEFINED})
endfunction()

# dy_add_test(NAME SOURCES ... LIBS ... [GUI] [TIMEOUT seconds])
# One GoogleTest executable registered with CTest as one test; runs headless.
# GUI tests get a QApplication (offscreen) instead of a QCoreApplication.
# The executable's cases run in one process: starting a process that loads the
# sanitized libraries costs about a second, as much as the cases of most
# executables together (run a single case with --gtest_filter). TIMEOUT is
# the time CTest gives the whole executable (default 900 s: a loaded machine
# running the whole suite in parallel needs several times the quiet run).
function(dy_add_test name)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  set(limit 900)
  if(ARG_TIMEOUT)
    set(limit ${ARG_TIMEOUT})
  endif()
  find_package(GTest REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock DyTestSupportGui)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock DyTestSupport)
  endif()
  target_compile_definitions(${name} PRIVATE DY_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
                                             DY_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=UTC" TIMEOUT ${limit})
endfunction()
